#include "formats/tiled/json_gid_lists.h"

#include <utility>

#include "base/one_line.h"
#include "base/refusal.h"
#include "formats/tiled/json_plain_data.h"
#include "formats/tiled/map_from_tiled.h"

namespace {

using nlohmann::json;

// Beyond what any map that fits declares (a map layer and two flag layers, each some dozen
// values): a document of millions of empty objects stops here, long before memory runs out.
constexpr size_t kMaxListItems = kMaxTiledLayers;
constexpr size_t kMaxValues = size_t(1) << 21;

class GidListSax : public json::json_sax_t {
public:
    GidListSax(json& root, std::vector<GidList>& lists, const SkippingInput::Jumps& jumps)
        : root_(root), lists_(lists), jumps_(jumps) {}

    const std::string& error() const { return error_; }
    // The document declares more than any map that fits; no parse error is given then.
    bool too_many() const { return too_many_; }
    // Some inside was stepped over that was not the value of a "data" key as the parser saw
    // it: the scan misread the text, and it must be parsed whole.
    bool out_of_step() const { return out_of_step_ || claimed_ != jumps_.skips->size(); }

    bool null() override { return in_step() && value(nullptr); }
    bool boolean(bool v) override { return in_step() && value(v); }
    bool number_integer(number_integer_t v) override {
        if (!in_step()) return false;
        if (in_list()) return gid(v >= 0 && v <= UINT32_MAX, uint64_t(v));
        return value(v);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (!in_step()) return false;
        if (in_list()) return gid(v <= UINT32_MAX, v);
        return value(v);
    }
    bool number_float(number_float_t v, const string_t&) override {
        if (!in_step()) return false;
        if (in_list()) return gid(false, 0);
        return value(v);
    }
    bool string(string_t& v) override {
        if (!in_list() && at_data() && claim(true)) {
            lists_.emplace_back();
            lists_.back().text = skipped_inside();
            lists_.back().string = true;
            return marker();
        }
        if (!in_step()) return false;
        if (in_list()) return gid(false, 0);
        return value(std::move(v));
    }
    bool binary(binary_t& v) override { return in_step() && value(json::binary(std::move(v))); }

    bool start_object(std::size_t) override {
        if (!in_step()) return false;
        if (in_list()) return nest();
        return open(json::object());
    }
    bool key(string_t& k) override {
        if (!in_step()) return false;
        if (!in_list()) key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        if (!in_step()) return false;
        if (in_list()) return unnest();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (!in_list() && at_data()) {
            const bool skipped = claim(false);
            if (!skipped && !in_step()) return false;
            lists_.emplace_back();
            if (skipped) lists_.back().text = skipped_inside();
            list_depth_ = 1;
            return true;
        }
        if (!in_step()) return false;
        if (in_list()) return nest();
        return open(json::array());
    }
    bool end_array() override {
        if (!in_step()) return false;
        if (!in_list()) {
            stack_.pop_back();
            return true;
        }
        if (list_depth_ > 1) return unnest();
        list_depth_ = 0;
        return marker();
    }
    bool parse_error(std::size_t at, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        error_ = ex.what();
        error_at_ = at;
        return false;
    }
    std::size_t error_at() const { return error_at_; }

private:
    bool in_list() const { return list_depth_ > 0; }
    bool at_data() const { return !stack_.empty() && stack_.back()->is_object() && key_ == "data"; }
    // The value just begun is the one whose inside was just stepped over.
    bool claim(bool string) {
        if (jumps_.done == claimed_) return false;
        if (jumps_.done != claimed_ + 1 || (*jumps_.skips)[claimed_].string != string)
            out_of_step_ = true;
        ++claimed_;
        return true;
    }
    std::string_view skipped_inside() const {
        const PlainData& d = (*jumps_.skips)[claimed_ - 1];
        return std::string_view(jumps_.text + d.begin, d.end - d.begin);
    }
    // Anything but the value of a skip comes while no skip waits; once out of step, the rest
    // of the text is only read through.
    bool in_step() {
        if (jumps_.done != claimed_) out_of_step_ = true;
        return !out_of_step_;
    }
    // A list's place in the DOM: a binary value whose subtype is its place in `lists_`.
    bool marker() { return value(json::binary(json::binary_t::container_type(), lists_.size() - 1)); }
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
        if (++values_ > kMaxValues) return nullptr;
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_object()) return &(top[key_] = std::move(v));
        if (top.size() >= kMaxListItems) return nullptr;
        top.push_back(std::move(v));
        return &top.back();
    }
    bool value(json&& v) { return place(std::move(v)) || stop(); }
    bool open(json&& container) {
        json* placed = place(std::move(container));
        if (!placed) return stop();
        stack_.push_back(placed);
        return true;
    }
    bool stop() {
        too_many_ = true;
        return false;
    }

    json& root_;
    std::vector<GidList>& lists_;
    const SkippingInput::Jumps& jumps_;
    size_t claimed_ = 0;
    bool out_of_step_ = false;
    std::vector<json*> stack_;  // each stays put: a container grows only once its child is done
    std::string key_;
    int list_depth_ = 0;  // 1 inside a gid list, more inside something nested in it
    std::string error_;
    std::size_t error_at_ = 0;
    size_t values_ = 0;
    bool too_many_ = false;
};

// nlohmann's "[json.exception.parse_error.101] parse error at line 1, ..." without the tag.
std::string without_tag(const std::string& what) {
    const size_t tag = what.find("] ");
    return tag == std::string::npos ? what : what.substr(tag + 2);
}

}  // namespace

bool parse_json_with_gid_lists(const std::string& text, nlohmann::json& doc,
                               std::vector<GidList>& lists, std::string& error, bool quote) {
    // More than the values a document may hold is never needed: the parse stops there.
    const std::vector<PlainData> none, plain = find_plain_data(text, kMaxValues);
    for (const std::vector<PlainData>* skips : {&plain, &none}) {
        SkippingInput::Jumps jumps{text.data(), skips};
        doc = json();
        lists.clear();
        GidListSax sax(doc, lists, jumps);
        const SkippingInput first(text.data(), &jumps), last(text.data() + text.size(), &jumps);
        const bool parsed = json::sax_parse(first, last, &sax);
        if (parsed && !sax.out_of_step()) return true;
        if (skips == &plain && !plain.empty()) continue;  // parse it whole, for the whole truth
        if (sax.too_many())
            return fail(error, "holds a list of more than " + std::to_string(kMaxListItems) +
                                   " items or more than " + std::to_string(kMaxValues) +
                                   " values in all; no map that fits has so many");
        // nlohmann quotes the bytes it last read, which may be the very bytes that are not UTF-8.
        error = quote ? "malformed JSON: " + utf8_escaped(one_line(without_tag(sax.error()), ' '))
                      : "malformed JSON (at byte " + std::to_string(sax.error_at()) + ")";
        return false;
    }
    return false;
}

const GidList* gid_list_of(const nlohmann::json& value, const std::vector<GidList>& lists) {
    if (!value.is_binary() || !value.get_binary().has_subtype()) return nullptr;
    const uint64_t n = value.get_binary().subtype();
    return n < lists.size() ? &lists[n] : nullptr;
}
