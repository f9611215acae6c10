// What the shared library exports. It is built with every symbol hidden
// (-fvisibility=hidden); the calls and data of the public headers carry
// CNP_EXPORT. In the static library the mark changes nothing.
#pragma once

#if defined(__GNUC__)
#define CNP_EXPORT __attribute__((visibility("default")))
#else
#define CNP_EXPORT
#endif
