#pragma once
/// Machine-readable results: a JSON object written field by field, with stable keys and reals in
/// full precision (21 significant digits, enough to give back an Extended exactly).

#include <cstdint>
#include <string>
#include <vector>

#include "core/Numeric.h"

namespace cli {

class JsonObject {
  public:
    JsonObject& Add(const std::string& key, Extended value);
    JsonObject& Add(const std::string& key, int64_t value);
    JsonObject& Add(const std::string& key, int32_t value) { return Add(key, int64_t(value)); }
    JsonObject& Add(const std::string& key, bool value);
    JsonObject& Add(const std::string& key, const std::string& value);
    JsonObject& Add(const std::string& key, const char* value) {
        return Add(key, std::string(value));
    }
    JsonObject& Add(const std::string& key, const JsonObject& value);
    JsonObject& Add(const std::string& key, const std::vector<Extended>& values);
    JsonObject& Add(const std::string& key, const std::vector<int64_t>& values);
    JsonObject& Add(const std::string& key, const std::vector<JsonObject>& values);
    /// The object's text, one line.
    std::string Text() const { return "{" + body_ + "}"; }

  private:
    void Key(const std::string& key);
    std::string body_;
};

/// A real as JSON: 21 significant digits; a value that is not finite becomes null.
std::string JsonReal(Extended value);
/// A string as JSON, quoted, with the characters JSON requires escaped.
std::string JsonString(const std::string& text);

}  // namespace cli
