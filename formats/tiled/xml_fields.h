// Reading TMX and TSX elements through pugixml, with one-line reasons.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>

// "<layer>".
std::string xml_element(pugi::xml_node node);
// An optional whole-number attribute; `value` keeps its default when it is missing.
bool xml_number(pugi::xml_node node, const char* name, int64_t& value, std::string& error);
bool xml_required_number(pugi::xml_node node, const char* name, int64_t& value, std::string& error);
// `text` as XML whose root element is `root`.
bool parse_xml(const std::string& text, pugi::xml_document& xml, const char* root,
               std::string& error);
// The same without a copy: `text` is parsed where it is, changed, and must outlive `xml`.
bool parse_xml_in_place(std::string& text, pugi::xml_document& xml, const char* root,
                        std::string& error);
