#pragma once

#include <string>
#include <vector>

namespace zyn {

// Where the loaders send the messages a user must see. The Windows program shows
// them as error message boxes, the command-line program prints them, tests keep them.
class Notifier {
  public:
    virtual ~Notifier() = default;
    virtual void showError(const std::string& message) = 0;
};

// Keeps every message; for tests and for callers that decide later what to show.
class CollectingNotifier : public Notifier {
  public:
    void showError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

}  // namespace zyn
