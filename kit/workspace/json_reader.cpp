#include "kit/workspace/json_reader.h"

#include "kit/workspace/json_reading.h"

namespace quillmar {

JsonReader::JsonReader() : parser_(std::make_unique<Parser>()) {}
JsonReader::~JsonReader() = default;

}  // namespace quillmar
