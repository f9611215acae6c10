/*
 * Exposes the version text fixed at build time through one function.
 */
#include <cnp/version.h>

namespace cnp {

const char* version()
{
    return CNP_VERSION_TEXT;
}

}  // namespace cnp
