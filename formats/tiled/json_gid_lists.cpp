#include "formats/tiled/json_gid_lists.h"

#include <utility>

#include "base/one_line.h"

namespace {

using nlohmann::json;

class GidListSax : public json::json_sax_t {
public:
    GidListSax(json& root, std::vector<GidList>& lists) : root_(root), lists_(lists) {}

    const std::string& error() const { return error_; }

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override {
        if (in_list()) return gid(v >= 0 && v <= UINT32_MAX, uint64_t(v));
        return value(v);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (in_list()) return gid(v <= UINT32_MAX, v);
        return value(v);
    }
    bool number_float(number_float_t v, const string_t&) override {
        if (in_list()) return gid(false, 0);
        return value(v);
    }
    bool string(string_t& v) override {
        if (in_list()) return gid(false, 0);
        return value(std::move(v));
    }
    bool binary(binary_t& v) override { return value(json::binary(std::move(v))); }

    bool start_object(std::size_t) override {
        if (in_list()) return nest();
        return open(json::object());
    }
    bool key(string_t& k) override {
        if (!in_list()) key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        if (in_list()) return unnest();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (in_list()) return nest();
        if (!stack_.empty() && stack_.back()->is_object() && key_ == "data") {
            lists_.emplace_back();
            list_depth_ = 1;
            return true;
        }
        return open(json::array());
    }
    bool end_array() override {
        if (!in_list()) {
            stack_.pop_back();
            return true;
        }
        if (list_depth_ > 1) return unnest();
        list_depth_ = 0;
        return value(json::binary(json::binary_t::container_type(), lists_.size() - 1));
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        error_ = ex.what();
        return false;
    }

private:
    bool in_list() const { return list_depth_ > 0; }
    bool gid(bool fits, uint64_t v) {
        if (list_depth_ > 1) return true;  // inside a nested element, already marked
        if (fits)
            lists_.back().gids.push_back(uint32_t(v));
        else
            lists_.back().all_gids = false;
        return true;
    }
    bool nest() {
        lists_.back().all_gids = false;
        ++list_depth_;
        return true;
    }
    bool unnest() {
        --list_depth_;
        return true;
    }
    // Places a value in the innermost container (or as the root); returns where it went.
    json* place(json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_object()) return &(top[key_] = std::move(v));
        top.push_back(std::move(v));
        return &top.back();
    }
    bool value(json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(json&& container) {
        stack_.push_back(place(std::move(container)));
        return true;
    }

    json& root_;
    std::vector<GidList>& lists_;
    std::vector<json*> stack_;  // each stays put: a container grows only once its child is done
    std::string key_;
    int list_depth_ = 0;  // 1 inside a gid list, more inside something nested in it
    std::string error_;
};

// nlohmann's "[json.exception.parse_error.101] parse error at line 1, ..." without the tag.
std::string without_tag(const std::string& what) {
    const size_t tag = what.find("] ");
    return tag == std::string::npos ? what : what.substr(tag + 2);
}

}  // namespace

bool parse_json_with_gid_lists(const std::string& text, nlohmann::json& doc,
                               std::vector<GidList>& lists, std::string& error) {
    GidListSax sax(doc, lists);
    if (json::sax_parse(text, &sax)) return true;
    error = "malformed JSON: " + one_line(without_tag(sax.error()), ' ');
    return false;
}

const GidList* gid_list_of(const nlohmann::json& value, const std::vector<GidList>& lists) {
    if (!value.is_binary() || !value.get_binary().has_subtype()) return nullptr;
    const uint64_t n = value.get_binary().subtype();
    return n < lists.size() ? &lists[n] : nullptr;
}
