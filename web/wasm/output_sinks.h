// Where cnp's Output (src/cli/output.h) writes in the module: a module has
// no files, so each descriptor an Output is given names a sink, a string
// that JavaScript takes the bytes out of. write() of the C library is
// replaced (output_sinks.cpp) to append to the sink of its descriptor.
#pragma once

#include <string>

namespace web {

// A sink of its own for an Output: opened with a descriptor, closed with it.
class OutputSink {
public:
    OutputSink();
    ~OutputSink();
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    int descriptor() const { return fd; }
    std::string& bytes();

private:
    int fd;
};

}  // namespace web
