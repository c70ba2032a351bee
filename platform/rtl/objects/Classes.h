#pragma once
// The component model: objects, events as method pointers, and components that free what
// they own.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TOperation : std::uint8_t { opInsert, opRemove };

// A component owns the components created with it as owner and frees them, newest first,
// before itself. All of them are told first, while every one is still whole, that they are
// about to go, so that none of them (a timer, say) acts on a sibling already freed.
//
// A component that keeps a reference to another one asks it for a free notification and is
// told (Notification with opRemove) when that one is destroyed. The request holds both
// ways, so whichever of the two goes first, the other never keeps a stale entry. The owner
// is told of every component inserted into it and of every one removed from it, except
// while it frees its own.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  std::string Name;

  // Runs before the destructors, while the most derived object still exists.
  virtual void BeforeDestruction() {}

  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

 protected:
  // A component removed by its destruction is already being destroyed: compare it with the
  // references held, never call it. One being inserted is not yet fully constructed.
  virtual void Notification(TComponent* /*AComponent*/, TOperation /*Operation*/) {}

  // Descendants whose members must outlive their owned components call this first.
  void FreeOwned();

 private:
  void DropFreeNotification(TComponent* component);

  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  std::vector<TComponent*> freeNotifies_;
};
