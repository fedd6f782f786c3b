// The application settings reader: any bytes as settings.json.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "in_memory.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> wrong;
  const std::optional<platform::AppSettings> settings = platform::ParseSettings(text, &wrong);
  if (!settings && !wrong.empty()) fuzzing::Fail();  // keys are only judged inside an object
  return 0;
}
