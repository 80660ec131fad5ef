#pragma once
// The parts of a package that the writer builds one after the other. An error while one of them
// is built becomes a package_part_error that names the part (by the key of its name in the own
// texts), so a failed save, and the check of a package just opened, can say what cannot be stored.

#include <stdexcept>
#include <string>
#include <utility>

class package_part_error : public std::runtime_error {
 public:
  package_part_error(std::string part_key, const std::string& cause)
      : std::runtime_error(cause), part_key_(std::move(part_key)) {}
  // Key of the part's name in the own texts ("ksq_part_...").
  const std::string& part_key() const { return part_key_; }

 private:
  std::string part_key_;
};

// Runs one step of the writer. A value that does not fit its field and an index or size beyond
// the layout's limits name the part; other errors (a missing library, no memory) are no fault of
// the project and pass unchanged.
template <class Step>
auto in_package_part(const char* part_key, Step step) {
  try {
    return step();
  } catch (const package_part_error&) {
    throw;
  } catch (const std::logic_error& e) {
    throw package_part_error(part_key, e.what());
  } catch (const std::overflow_error& e) {
    throw package_part_error(part_key, e.what());
  }
}
