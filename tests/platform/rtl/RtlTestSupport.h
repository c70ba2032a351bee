#pragma once
// Small helpers shared by the runtime tests: a scratch folder, environment variables set for
// one test, a process locale with a decimal comma, and whole-file reads and writes.

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace rtl_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rtl_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool Valid() const { return !path_.empty(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) a variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) ::setenv(name_, value->c_str(), 1);
    else ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

// Switches LC_NUMERIC to a locale whose decimal separator is ',': an installed one if there is
// one, else ru_RU compiled once per process into a scratch folder that LOCPATH names (the
// compiler needs no privileges, only the locale sources). Active() is false, and Unavailable()
// says why, where neither can be had.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "ru_RU.utf8", "fr_FR.UTF-8", "de_DE"}) {
      if (Switch(name)) return;
    }
    const Generated& generated = Generate();
    if (!generated.error.empty()) {
      unavailable_ = generated.error;
      return;
    }
    locPath_.emplace("LOCPATH", generated.dir.Path().string());
    if (Switch(kGeneratedName)) return;
    locPath_.reset();
    unavailable_ = "the locale compiled into " + generated.dir.Path().string() + " has no decimal comma";
  }
  ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool Active() const { return unavailable_.empty(); }
  const std::string& Unavailable() const { return unavailable_; }

 private:
  static constexpr const char* kGeneratedName = "ru_RU.UTF-8";

  // A folder holding the compiled locale, or why there is none.
  struct Generated {
    Generated() {
      if (!dir.Valid()) {
        error = "no scratch folder for a compiled locale";
      } else if (::access("/usr/bin/localedef", X_OK) != 0) {
        error = "localedef is not installed (Debian package libc-bin)";
      } else if (!std::filesystem::exists("/usr/share/i18n/locales/ru_RU")) {
        error = "the locale sources are not installed (Debian package locales)";
      } else {
        const std::string command =
            "/usr/bin/localedef -i ru_RU -f UTF-8 '" + (dir.Path() / kGeneratedName).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) error = "localedef could not compile ru_RU.UTF-8";
      }
    }
    TempDir dir;
    std::string error;
  };

  static const Generated& Generate() {
    static const Generated generated;
    return generated;
  }

  bool Switch(const char* name) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      unavailable_.clear();
      return true;
    }
    std::setlocale(LC_NUMERIC, previous_.c_str());
    return false;
  }

  std::string previous_;
  std::optional<ScopedEnv> locPath_;
  std::string unavailable_ = "no locale with a decimal comma";
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rtl_test
