// Reads the XML parts of a workbook with libxml2's SAX2 push parser, block
// by block as they are inflated, in its safe settings: no network, no DTD
// loaded, and a document that holds a document type declaration, where
// entities would be declared, is refused before its first declaration. So
// no entity but XML's five predefined ones is ever expanded, and none is
// fetched. libxml2's own bounds on names, attribute values and nesting
// depth stay in force.
#pragma once

#include <exception>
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

class XmlReader {
public:
    // `part` names the document in messages (xl/worksheets/sheet1.xml).
    XmlReader(XmlHandler& handler, std::string part);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Parses the next bytes. Throws WorkbookError for XML that is not
    // well-formed or holds a document type declaration, and passes on
    // whatever the handler threw.
    void feed(std::string_view bytes);
    // Ends the document: the same checks for what is left.
    void finish();

    // The handler has read all it needs: the rest is not parsed.
    void stop();
    bool stopped() const { return stopRequested; }

private:
    friend struct XmlCallbacks;  // libxml2's callbacks, in xml_reader.cpp

    void fail(std::exception_ptr failure);
    void check(int status);

    XmlHandler& handler;
    std::string part;
    void* parser = nullptr;
    std::exception_ptr failure;  // thrown by the handler inside a callback
    std::string error;           // libxml2's first error, or ours
    bool stopRequested = false;
};

// Parses one whole document held in memory.
void parseXml(XmlHandler& handler, const std::string& part, std::string_view document);

}  // namespace cli
