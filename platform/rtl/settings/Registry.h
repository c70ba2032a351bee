#pragma once
// A registry of keys and typed values, kept for HKEY_LOCAL_MACHINE in one profile-style
// file: by default $XDG_CONFIG_HOME/tolvane/registry.ini (~/.config when unset); the
// environment variable PLATFORM_REGISTRY names another file. Each key is a section named
// by its path (case-insensitive, no leading '\'); a DWORD value reads "Name=dword:0000002a"
// (hexadecimal), any other value is a string, stored between double quotes.

#include <cstdint>
#include <string>

#include "platform/rtl/core/SysUtils.h"

using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  TRegistry();
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey = HKEY_CURRENT_USER;

  // False when the key is missing and cannot (or may not) be created, for instance when the
  // store's file cannot be written; only HKEY_LOCAL_MACHINE has a store here.
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey();

  bool ValueExists(const std::string& name) const;
  // Empty when the value is missing; raises ERegistryException when it is not a string.
  std::string ReadString(const std::string& name) const;
  // Raises ERegistryException when the value is missing or not a DWORD.
  int ReadInteger(const std::string& name) const;

  // Used by tests and set-up tools; raise ERegistryException when the store cannot be written.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);

 private:
  std::string currentKey_;  // empty when no key is open
  std::string storePath_;   // the store the open key lives in
  bool open_ = false;
};

// The file that holds HKEY_LOCAL_MACHINE.
std::string RegistryStorePath();
