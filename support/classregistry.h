// Registries of classes by name.
//
// Files name the class of what they hold (a field's "ClassName", a component's form class), so the
// program must turn a stored name back into an object. One registry per family (fields, component
// forms, custom component libraries) maps names to constructors. Look-up ignores the case of ASCII
// letters; the spelling registered is the spelling an object writes, whatever spelling was read.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/strutils.h"

namespace vyn {

template <class TBase, class... TArgs>
class TClassRegistry {
 public:
  using TFactory = std::function<std::unique_ptr<TBase>(TArgs...)>;

  struct TEntry {
    std::string Name;  // as registered
    TFactory Create;
  };

  // Registers a class; a name registered again (in any case) replaces the earlier constructor but
  // keeps its first spelling.
  void RegisterClass(std::string_view Name, TFactory Factory) {
    if (Name.empty() || !Factory) throw std::invalid_argument("RegisterClass: empty name or constructor");
    if (TEntry* E = FindEntry(Name)) {
      E->Create = std::move(Factory);
      return;
    }
    FEntries.push_back({std::string(Name), std::move(Factory)});
  }

  // The usual case: a class constructible from the arguments.
  template <class TClass>
  void RegisterClass(std::string_view Name) {
    RegisterClass(Name, [](TArgs... Args) -> std::unique_ptr<TBase> {
      return std::make_unique<TClass>(std::forward<TArgs>(Args)...);
    });
  }

  bool UnRegisterClass(std::string_view Name) {
    for (auto It = FEntries.begin(); It != FEntries.end(); ++It)
      if (SameName(It->Name, Name)) {
        FEntries.erase(It);
        return true;
      }
    return false;
  }

  const TEntry* Find(std::string_view Name) const {
    for (const TEntry& E : FEntries)
      if (SameName(E.Name, Name)) return &E;
    return nullptr;
  }
  bool IsRegistered(std::string_view Name) const { return Find(Name) != nullptr; }
  // The registered spelling, empty when the name is unknown.
  std::string RegisteredName(std::string_view Name) const {
    const TEntry* E = Find(Name);
    return E ? E->Name : std::string();
  }
  // A new object of the named class; null when the name is not registered.
  std::unique_ptr<TBase> Create(std::string_view Name, TArgs... Args) const {
    const TEntry* E = Find(Name);
    return E ? E->Create(std::forward<TArgs>(Args)...) : nullptr;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> R;
    for (const TEntry& E : FEntries) R.push_back(E.Name);
    return R;
  }
  std::size_t Count() const { return FEntries.size(); }

  static bool SameName(std::string_view A, std::string_view B) { return SameText(A, B); }

 private:
  TEntry* FindEntry(std::string_view Name) {
    for (TEntry& E : FEntries)
      if (SameName(E.Name, Name)) return &E;
    return nullptr;
  }
  std::vector<TEntry> FEntries;
};

}  // namespace vyn
