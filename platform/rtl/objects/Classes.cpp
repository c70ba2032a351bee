/*
 * Links components into an ownership tree and a two-way web of free notifications, and undoes both
 * on destruction. The destructor frees the owned components first, then tells those linked by a
 * free notification, then leaves its owner.
 */
#include "platform/rtl/objects/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (!owner_) return;
  owner_->owned_.emplace_back(this);
  owner_->Notification(this, opInsert);
}

TComponent::~TComponent() {
  FreeOwned();
  // Taken one at a time: a component told may drop other requests in answer.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    other->DropFreeNotification(this);
    // Both entries of the pair are gone before this call, so other no longer holds a link back to
    // this component.
    other->Notification(this, opRemove);
  }
  if (!owner_) return;
  auto& siblings = owner_->owned_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
  if (it != siblings.end()) {
    // Released, not reset: this object is already being destroyed, and the owner's unique_ptr
    // would delete it a second time.
    it->release();
    siblings.erase(it);
  }
  owner_->Notification(this, opRemove);
}

void TComponent::FreeOwned() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->BeforeDestruction();
  while (!owned_.empty()) {
    TComponent* last = owned_.back().release();
    owned_.pop_back();
    // With no owner set, the destructor skips the sibling search and the opRemove notice to the
    // owner.
    last->owner_ = nullptr;
    delete last;
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) != freeNotifies_.end()) return;
  freeNotifies_.push_back(component);
  component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  DropFreeNotification(component);
  component->DropFreeNotification(this);
}

void TComponent::DropFreeNotification(TComponent* component) {
  std::erase(freeNotifies_, component);
}
