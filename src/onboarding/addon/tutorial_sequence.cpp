#include "src/onboarding/addon/tutorial_sequence.h"

namespace wobbin {

// Interim: no lessons until the add-on's runtime reads them.
std::optional<std::vector<TutorialSequence>> parse_tutorial_sequences(const nlohmann::json&, std::string& error) {
  error = "not read yet";
  return std::nullopt;
}
std::vector<TutorialSequence> builtin_tutorial_sequences() { return {}; }
std::string_view builtin_tutorial_sequences_text() { return "{\"sequences\": []}"; }

}  // namespace wobbin
