#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

// Every panel that can be opened by name, the way its HUD button opens it: most through
// GameManager.OpenView, a few through a static opener of their own (the pet panel's picks the
// egg or the pet). Filled when the subsystems register; `--open NAME` and the HUD use it.
class PanelOpeners {
  public:
    using Opener = std::function<void()>;

    static PanelOpeners& Instance();

    // The panel opens through GameManager.OpenView(name).
    void Add(const std::string& name);
    void Add(const std::string& name, Opener opener);
    bool Has(const std::string& name) const { return openers_.count(name) > 0; }
    // Opens the panel; false when no panel has that name.
    bool Open(const std::string& name) const;
    // The names, sorted.
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Opener> openers_;
};
