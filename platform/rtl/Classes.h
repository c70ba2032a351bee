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
// before itself.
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

 protected:
  // Descendants whose members must outlive their owned components call this first.
  void FreeOwned() {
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
