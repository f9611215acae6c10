/*
 * Tells why a GtkBuilder file cannot be used, or returns an empty string when it can.
 * interfaceFileProblem reads the whole file with GLib, and markupProblem parses it with GMarkup.
 * While parsing, noteMainObject sets a flag, shared through the parser's user data, when an object
 * element has the id "main". A file yields no problem only if it parses to its end and that flag
 * was raised. The read buffer and any GError are freed before the result is returned.
 */
#include "uifile_check.h"

#include <cstring>
#include <memory>

#include <glib.h>

namespace gui {

namespace {

const char* const mainWindowId = "main";

void noteMainObject(GMarkupParseContext*, const gchar* element, const gchar** names,
                    const gchar** values, gpointer foundMain, GError**)
{
    if (std::strcmp(element, "object") != 0)
        return;
    // The attribute arrays end at a null name, and values[i] belongs to names[i]. The flag is only
    // ever set here, never cleared, so one matching object anywhere is enough.
    for (int i = 0; names[i]; ++i) {
        if (std::strcmp(names[i], "id") == 0 && std::strcmp(values[i], mainWindowId) == 0)
            *static_cast<bool*>(foundMain) = true;
    }
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHolder = std::unique_ptr<GError, ErrorDeleter>;

std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

// Reads the file to its end as XML: only the end of the parse finds a
// document that stops with elements still open.
std::string markupProblem(const gchar* contents, gsize length, bool* foundMain)
{
    const GMarkupParser parser{noteMainObject, nullptr, nullptr, nullptr, nullptr};
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, GMarkupParseFlags(0), foundMain, nullptr);
    GError* error = nullptr;
    // The && skips end_parse after a failed parse, so at most one of the two calls sets error.
    const bool parsed =
        g_markup_parse_context_parse(context, contents, static_cast<gssize>(length), &error) &&
        g_markup_parse_context_end_parse(context, &error);
    g_markup_parse_context_free(context);
    ErrorHolder held(error);
    // On failure GMarkup has set error, so its message is copied here; held frees the GError once
    // the copy exists.
    return parsed ? std::string() : oneLine(error->message);
}

}  // namespace

std::string interfaceFileProblem(const std::string& path)
{
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
        ErrorHolder held(error);
        return oneLine(error->message);
    }
    bool foundMain = false;
    std::string problem = markupProblem(contents, length, &foundMain);
    g_free(contents);
    // A read or parse problem outranks the missing window, so this message appears only for
    // well-formed XML.
    if (problem.empty() && !foundMain)
        problem = "it declares no window \"main\"";
    return problem;
}

}  // namespace gui
