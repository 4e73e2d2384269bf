/*
 * Builds JSON text by appending: each Add writes the key through Key, then the value in its JSON
 * form, to one growing body, and returns the object so that calls can be chained. The braces are
 * added only when the text is asked for, so an object can be extended after its text was read.
 * Members appear in the order they were added.
 */
#include "cli/common/JsonText.h"

#include "core/DecimalText.h"

#include <cmath>
#include <cstdio>

namespace cli {

std::string JsonReal(Extended value) {
    return JsonRealText(value);
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so that the bytes of UTF-8 letters (0x80 and up) do not count as negative and fall
    // under the control character test; they pass through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// The comma depends on the body alone, so the first member gets none. Keys are not compared:
// adding one twice writes it twice.
void JsonObject::Key(const std::string& key) {
    if (!body_.empty()) body_ += ',';
    body_ += JsonString(key) + ':';
}

JsonObject& JsonObject::Add(const std::string& key, Extended value) {
    Key(key);
    body_ += JsonReal(value);
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, int64_t value) {
    Key(key);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, bool value) {
    Key(key);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, const std::string& value) {
    Key(key);
    body_ += JsonString(value);
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, const JsonObject& value) {
    Key(key);
    // The nested object is taken as text now; what is added to it later does not show up here.
    body_ += value.Text();
    return *this;
}

// Joins the values with commas, each turned into text by `write`; an empty vector gives "[]".
template <class T, class Write>
static std::string JsonArray(const std::vector<T>& values, Write write) {
    std::string out = "[";
    for (size_t k = 0; k < values.size(); ++k) {
        if (k) out += ',';
        out += write(values[k]);
    }
    return out + "]";
}

JsonObject& JsonObject::Add(const std::string& key, const std::vector<Extended>& values) {
    Key(key);
    body_ += JsonArray(values, JsonReal);
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, const std::vector<int64_t>& values) {
    Key(key);
    body_ += JsonArray(values, [](int64_t v) { return std::to_string(v); });
    return *this;
}

JsonObject& JsonObject::Add(const std::string& key, const std::vector<JsonObject>& values) {
    Key(key);
    body_ += JsonArray(values, [](const JsonObject& o) { return o.Text(); });
    return *this;
}

}  // namespace cli
