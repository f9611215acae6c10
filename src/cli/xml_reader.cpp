/*
 * Drives libxml2's SAX2 push parser for one document and turns its callbacks into XmlHandler
 * calls. On its first call, feed makes the parser context from the first few bytes. It stores the
 * reader in the context's _private field and the context itself as the callbacks' user data, then
 * hands over the rest in chunks. An exception thrown by the handler is caught inside the callback
 * and kept, and the parser is stopped. check runs after each parse call and rethrows that
 * exception, or else turns the recorded libxml2 error or a nonzero status into a WorkbookError.
 * Once stopRequested is set, by stop, by a failure or by a document type declaration, no further
 * callback reaches the handler and later bytes are not parsed.
 */
#include "xml_reader.h"

#include <cstring>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "sheet.h"

namespace cli {
namespace {

// A null pointer, which libxml2 gives for an absent name part such as a missing URI, becomes an
// empty view.
std::string_view viewOf(const unsigned char* text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

// libxml2 writes its warnings to standard error unless told otherwise;
// every error of ours is reported by the reader instead.
void silent(void*, const char*, ...) {}

void initialiseOnce()
{
    // A function-local static, so the lambda runs once per process, and the language guards its
    // initialisation even when readers are made on several threads.
    static const bool initialised = [] {
        xmlInitParser();
        xmlSetGenericErrorFunc(nullptr, silent);
        return true;
    }();
    (void)initialised;
}

xmlParserCtxtPtr contextOf(void* parser)
{
    return static_cast<xmlParserCtxtPtr>(parser);
}

// The bytes given when the parser is made, so that it can tell the
// document's encoding from them.
constexpr std::size_t encodingBytes = 4;

}  // namespace

// libxml2 calls these with its parser's context, whose _private is the reader.
struct XmlCallbacks {
    // feed sets the callbacks' user data to the parser context itself, so `context` here is that
    // context, and its _private field holds the reader.
    static XmlReader& readerOf(void* context) { return *static_cast<XmlReader*>(contextOf(context)->_private); }

    static void onStart(void* context, const xmlChar* name, const xmlChar*, const xmlChar* uri, int,
                        const xmlChar**, int attributeCount, int, const xmlChar** attributes);
    static void onEnd(void* context, const xmlChar* name, const xmlChar*, const xmlChar* uri);
    static void onText(void* context, const xmlChar* text, int length);
    static void onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*);
    static void onError(void* context, xmlErrorPtr error);
};

// A linear scan on each call, where the first match wins. With an empty `uri`, a namespaced r:id
// is found by "id" alone.
std::optional<std::string_view> XmlAttributes::get(std::string_view localName, std::string_view uri) const
{
    for (int i = 0; i < count; ++i) {
        // Each attribute takes five pointers, so attribute i starts at raw[5 * i].
        const unsigned char* const* attribute = raw + 5 * i;
        if (viewOf(attribute[0]) != localName)
            continue;
        if (!uri.empty() && viewOf(attribute[2]) != uri)
            continue;
        // The value is not null-terminated, so its length is the end pointer minus the start
        // pointer.
        return std::string_view(reinterpret_cast<const char*>(attribute[3]),
                                static_cast<std::size_t>(attribute[4] - attribute[3]));
    }
    return std::nullopt;
}

std::string_view XmlAttributes::name(int i) const
{
    return viewOf(raw[5 * i]);
}

std::string_view XmlAttributes::value(int i) const
{
    const unsigned char* const* attribute = raw + 5 * i;
    return std::string_view(reinterpret_cast<const char*>(attribute[3]),
                            static_cast<std::size_t>(attribute[4] - attribute[3]));
}

XmlReader::XmlReader(XmlHandler& xmlHandler, std::string partName)
    : handler(xmlHandler), part(std::move(partName))
{
    initialiseOnce();
}

XmlReader::~XmlReader()
{
    if (parser != nullptr) {
        xmlParserCtxtPtr context = contextOf(parser);
        xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
}

void XmlCallbacks::onStart(void* context, const xmlChar* name, const xmlChar*, const xmlChar* uri, int,
                           const xmlChar**, int attributeCount, int, const xmlChar** attributes)
{
    XmlReader* reader = &readerOf(context);
    // Once stopping was asked, the handler is never called again, even for callbacks libxml2 still
    // delivers.
    if (reader->stopRequested)
        return;
    try {
        // Exceptions must not unwind through libxml2's C frames, so the exception is caught here
        // and kept for check to rethrow.
        reader->handler.start(viewOf(name), viewOf(uri), XmlAttributes(attributes, attributeCount));
    } catch (...) {
        reader->fail(std::current_exception());
    }
}

void XmlCallbacks::onEnd(void* context, const xmlChar* name, const xmlChar*, const xmlChar* uri)
{
    XmlReader* reader = &readerOf(context);
    if (reader->stopRequested)
        return;
    try {
        reader->handler.end(viewOf(name), viewOf(uri));
    } catch (...) {
        reader->fail(std::current_exception());
    }
}

void XmlCallbacks::onText(void* context, const xmlChar* text, int length)
{
    XmlReader* reader = &readerOf(context);
    if (reader->stopRequested)
        return;
    try {
        reader->handler.text(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
    } catch (...) {
        reader->fail(std::current_exception());
    }
}

void XmlCallbacks::onDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    XmlReader* reader = &readerOf(context);
    // The error is set before the parser is stopped, so that check reports this message and not
    // the stopped parser's status.
    reader->error = "holds a document type declaration, which no workbook has: refused, so that no entity "
                    "of it is expanded or fetched";
    reader->stopRequested = true;
    xmlStopParser(contextOf(context));
}

void XmlCallbacks::onError(void* context, xmlErrorPtr error)
{
    XmlReader* reader = &readerOf(context);
    // Only the first error is kept, so an earlier document-type message is not overwritten, and
    // warnings are ignored.
    if (!reader->error.empty() || error->level < XML_ERR_ERROR)
        return;
    std::string message = error->message != nullptr ? error->message : "not well-formed";
    // Trailing line feeds and spaces are trimmed so that the message closes cleanly inside the
    // parentheses.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    reader->error = "is not well-formed XML (line " + std::to_string(error->line) + ": " + message + ")";
}

void XmlReader::fail(std::exception_ptr thrown)
{
    // Only the first exception is kept; later ones are dropped.
    if (!failure)
        failure = thrown;
    stopRequested = true;
    xmlStopParser(contextOf(parser));
}

void XmlReader::stop()
{
    stopRequested = true;
    if (parser != nullptr)
        xmlStopParser(contextOf(parser));
}

void XmlReader::check(int status)
{
    // The handler's exception comes first, then the recorded error. A nonzero status after
    // stopping was asked is expected and is not reported.
    if (failure)
        std::rethrow_exception(failure);
    if (!error.empty())
        throw WorkbookError(part + " " + error);
    if (status != 0 && !stopRequested)
        throw WorkbookError(part + " is not well-formed XML");
}

void XmlReader::feed(std::string_view bytes)
{
    if (stopRequested)
        return;
    if (parser == nullptr) {
        // The struct is zero-filled so that every callback not set is null. XML_SAX2_MAGIC makes
        // libxml2 use the namespace-aware startElementNs and endElementNs callbacks.
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = XmlCallbacks::onStart;
        sax.endElementNs = XmlCallbacks::onEnd;
        sax.characters = XmlCallbacks::onText;
        sax.cdataBlock = XmlCallbacks::onText;
        sax.internalSubset = XmlCallbacks::onDocumentType;
        sax.externalSubset = XmlCallbacks::onDocumentType;
        sax.serror = XmlCallbacks::onError;
        // For a 10-byte document, 4 bytes go to the context's creation and 6 go to the loop below.
        // An empty document gives 0 bytes here.
        const std::size_t first = std::min(bytes.size(), encodingBytes);
        xmlParserCtxtPtr context =
            xmlCreatePushParserCtxt(&sax, nullptr, bytes.data(), static_cast<int>(first), part.c_str());
        if (context == nullptr)
            throw std::bad_alloc();
        parser = context;
        context->_private = this;
        // The callbacks get the parser's context, so that they can stop it.
        context->userData = context;
        // Entities are replaced so that attribute values come with "&amp;"
        // undone; with every document type declaration refused, only the
        // predefined entities and character references can occur.
        xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOENT);
        bytes.remove_prefix(first);
        // Creating the parser may already have recorded an error from the first bytes.
        check(context->errNo);
    }
    // xmlParseChunk takes an int size, so the bytes go in pieces of at most 2^30: a 3 GiB input
    // takes three calls.
    for (constexpr std::size_t largest = 1 << 30; !bytes.empty() && !stopRequested;) {
        const std::size_t size = std::min(bytes.size(), largest);
        check(xmlParseChunk(contextOf(parser), bytes.data(), static_cast<int>(size), 0));
        bytes.remove_prefix(size);
    }
}

void XmlReader::finish()
{
    // For a document never fed, this makes the parser from no bytes, so the terminating call has a
    // context to work on.
    if (parser == nullptr)
        feed(std::string_view());
    // The terminate flag tells libxml2 the document has ended, so that, for example, an unclosed
    // element is reported.
    if (!stopRequested)
        check(xmlParseChunk(contextOf(parser), nullptr, 0, 1));
    // When stopping skipped the terminating call, a kept exception or error must still be thrown;
    // check(0) throws exactly then.
    if (failure || !error.empty())
        check(0);
}

void parseXml(XmlHandler& handler, const std::string& part, std::string_view document)
{
    // The reader's destructor frees the parser even when feed or finish throws.
    XmlReader reader(handler, part);
    reader.feed(document);
    reader.finish();
}

}  // namespace cli
