#pragma once
// The component model: objects, events as method pointers, and components that free what
// they own.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component owns the components created with it as owner and frees them, newest first,
// before itself. All of them are told first, while every one is still whole, that they are
// about to go, so that none of them (a timer, say) acts on a sibling already freed.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->owned_.emplace_back(this);
  }
  ~TComponent() override {
    FreeOwned();
    if (owner_) {
      auto& siblings = owner_->owned_;
      auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
      if (it != siblings.end()) {
        it->release();
        siblings.erase(it);
      }
    }
  }
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  std::string Name;

  // Runs before the destructors, while the most derived object still exists.
  virtual void BeforeDestruction() {}

 protected:
  // Descendants whose members must outlive their owned components call this first.
  void FreeOwned() {
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->BeforeDestruction();
    while (!owned_.empty()) {
      TComponent* last = owned_.back().release();
      owned_.pop_back();
      last->owner_ = nullptr;
      delete last;
    }
  }

 private:
  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> owned_;
};
