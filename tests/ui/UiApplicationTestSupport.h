/*
 * Set notes each variable's old value before changing it, and the destructor puts those values
 * back.
 */
#pragma once
// Environment variables set for one test and restored afterwards.

#include <QByteArray>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

class ScopedEnv {
public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    // Newest first, so a variable set twice ends at its oldest saved value, the one before this
    // object.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }
  // Sets a variable; nullptr unsets it.
  ScopedEnv& Set(const char* aName, const char* aValue) {
    const char* const old = std::getenv(aName);
    // Copied before the change, since setenv may invalidate getenv's pointer; nullopt keeps unset
    // distinct from empty.
    FSaved.emplace_back(aName, old ? std::optional<std::string>(old) : std::nullopt);
    if (aValue)
      ::setenv(aName, aValue, 1);
    else
      ::unsetenv(aName);
    return *this;
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

}  // namespace uitest
