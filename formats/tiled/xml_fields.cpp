/*
 * Reads numeric attributes and whole XML documents through pugixml, turning each fault into one
 * line that names the element or the parse position. Both parse functions share the same options
 * and root check and differ only in whether the text is copied.
 */
#include "formats/tiled/xml_fields.h"

#include <charconv>
#include <cstring>

#include "base/one_line.h"
#include "base/refusal.h"

// Only the element's name is used, without its attributes.
std::string xml_element(pugi::xml_node node) { return "<" + std::string(node.name()) + ">"; }

// A missing attribute succeeds and leaves `value` as it was. Unlike strtoll, from_chars takes no
// leading white space or '+', so " 5" and "+5" are refused.
bool xml_number(pugi::xml_node node, const char* name, int64_t& value, std::string& error) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return true;
    const char* text = a.value();
    const char* end = text + std::strlen(text);
    auto [stop, ec] = std::from_chars(text, end, value);
    // The whole text must be consumed, and it must not be empty. An out-of-range number sets `ec`.
    if (ec == std::errc() && stop == end && stop != text) return true;
    return fail(error, xml_element(node) + " attribute " + name + "=" + quoted_excerpt(text) +
                           " is not a whole number");
}

// Unlike xml_number, an absent attribute is an error here.
bool xml_required_number(pugi::xml_node node, const char* name, int64_t& value, std::string& error) {
    if (!node.attribute(name)) return fail(error, xml_element(node) + " has no " + name);
    return xml_number(node, name, value, error);
}

namespace {

// Line ends are kept as written: Tiled writes a carriage return in a property's text as it
// is, and the value must read back with it.
constexpr unsigned kParse = pugi::parse_default & ~pugi::parse_eol;

// Reports a parse failure with pugixml's description and its byte offset. It then requires the
// document element's name to equal `root` exactly.
bool parsed_with_root(const pugi::xml_parse_result& parsed, const pugi::xml_document& xml,
                      const char* root, std::string& error) {
    if (!parsed)
        return fail(error, "malformed XML: " + std::string(parsed.description()) + " (at byte " +
                               std::to_string(parsed.offset) + ")");
    if (std::strcmp(xml.document_element().name(), root) != 0)
        return fail(error, "the root element is " + xml_element(xml.document_element()) + ", not <" +
                               root + ">");
    return true;
}

}  // namespace

bool parse_xml(const std::string& text, pugi::xml_document& xml, const char* root,
               std::string& error) {
    // load_buffer copies `text`, so `text` may go away after the call.
    return parsed_with_root(xml.load_buffer(text.data(), text.size(), kParse, pugi::encoding_auto),
                            xml, root, error);
}

bool parse_xml_in_place(std::string& text, pugi::xml_document& xml, const char* root,
                        std::string& error) {
    // load_buffer_inplace parses inside `text` and changes it. The document's strings point into
    // it.
    return parsed_with_root(
        xml.load_buffer_inplace(&text[0], text.size(), kParse, pugi::encoding_auto), xml, root,
        error);
}
