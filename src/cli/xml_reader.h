// Reads the XML parts of a workbook with libxml2's SAX2 parser, which pulls
// the bytes block by block as they are inflated, in its safe settings: no
// network, no DTD
// loaded, and a document that holds a document type declaration, where
// entities would be declared, is refused before its first declaration. So
// no entity but XML's five predefined ones is ever expanded, and none is
// fetched. libxml2's own bounds on names, attribute values and nesting
// depth stay in force.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The attributes of an element, by local name and, where it matters,
// namespace URI.
class XmlAttributes {
public:
    XmlAttributes(const unsigned char** raw, int count) : raw(raw), count(count) {}

    // The value of the attribute, entities undone; none when it is absent.
    // An empty `uri` matches an attribute in any namespace.
    std::optional<std::string_view> get(std::string_view localName, std::string_view uri = {}) const;

    // Each attribute in turn, for elements read at every cell.
    int size() const { return count; }
    std::string_view name(int i) const;
    std::string_view value(int i) const;

private:
    const unsigned char** raw;  // libxml2's quintuples: local name, prefix, URI, value, end
    int count;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, std::string_view uri, const XmlAttributes& attributes) = 0;
    virtual void end(std::string_view name, std::string_view uri) = 0;
    // Character data, in as many pieces as the parser gives.
    virtual void text(std::string_view) {}
};

// Where a reader takes a document's bytes from: fills `buffer` with up to
// `size` bytes and returns how many, 0 at the document's end; throws what
// keeps it from reading.
using XmlSource = std::function<std::size_t(char* buffer, std::size_t size)>;

class XmlReader {
public:
    // `part` names the document in messages (xl/worksheets/sheet1.xml).
    XmlReader(XmlHandler& handler, std::string part);
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Parses the document that `source` gives, to its end or until stop().
    // Throws WorkbookError for XML that is not well-formed or holds a
    // document type declaration, and passes on whatever the handler or the
    // source threw.
    void parse(const XmlSource& source);

    // The handler has read all it needs: the rest is not parsed.
    void stop();
    bool stopped() const { return stopRequested; }

private:
    friend struct XmlCallbacks;  // libxml2's callbacks, in xml_reader.cpp

    void fail(std::exception_ptr failure);
    std::string_view uriOf(const unsigned char* uri);

    XmlHandler& handler;
    std::string part;
    const XmlSource* source = nullptr;
    void* parser = nullptr;
    std::exception_ptr failure;  // thrown by the handler or the source inside a callback
    std::string error;           // libxml2's first error, or ours
    bool stopRequested = false;
    // The namespace URI of the element before, which libxml2 keeps in one
    // place: most elements share it.
    const unsigned char* lastUri = nullptr;
    std::string_view lastUriView;
};

// Parses one whole document held in memory.
void parseXml(XmlHandler& handler, const std::string& part, std::string_view document);

}  // namespace cli
