// Components: owners free what they own, and components that asked are told when another
// one goes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/objects/Classes.h"

namespace {

// Writes what it is told into a shared log, as "<listener> <insert|remove> <component>".
class Listener : public TComponent {
 public:
  Listener(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), log_(log) {
    Name = std::move(name);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    log_.push_back(Name + (Operation == opInsert ? " insert " : " remove ") + AComponent->Name);
  }

 private:
  std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

TEST(FreeNotification, TheAskerIsToldWhenTheOtherGoes) {
  Log log;
  Listener asker(nullptr, "asker", log);
  auto* watched = new TComponent(nullptr);
  watched->Name = "watched";
  watched->FreeNotification(&asker);
  watched->FreeNotification(&asker);  // asked twice, told once
  delete watched;
  EXPECT_EQ(log, (Log{"asker remove watched"}));
}

TEST(FreeNotification, TheRequestHoldsBothWays) {
  Log log;
  Listener first(nullptr, "first", log);
  {
    Listener second(nullptr, "second", log);
    second.FreeNotification(&first);
  }
  auto* third = new Listener(nullptr, "third", log);
  first.FreeNotification(third);
  delete third;
  EXPECT_EQ(log, (Log{"first remove second", "first remove third"}));
}

TEST(FreeNotification, ARemovedRequestIsNotAnswered) {
  Log log;
  Listener asker(nullptr, "asker", log);
  {
    TComponent watched(nullptr);
    watched.FreeNotification(&asker);
    asker.RemoveFreeNotification(&watched);
  }
  EXPECT_TRUE(log.empty());
}

// The asker goes first: the watched component must not tell a component that no longer
// exists (AddressSanitizer sees it when it does).
TEST(FreeNotification, AnAskerFreedFirstIsForgotten) {
  Log log;
  auto* watched = new Listener(nullptr, "watched", log);
  auto* asker = new Listener(nullptr, "asker", log);
  watched->FreeNotification(asker);
  delete asker;
  delete watched;
  EXPECT_EQ(log, (Log{"watched remove asker"}));
}

TEST(OwnedComponents, TheOwnerIsToldOfInsertAndRemoveButNotOfItsOwnFreeing) {
  Log log;
  auto* owner = new Listener(nullptr, "owner", log);
  auto* kept = new TComponent(owner);
  auto* dropped = new TComponent(owner);
  kept->Name = "kept";
  dropped->Name = "dropped";
  delete dropped;
  delete owner;
  // Names are set after the insert notifications, which see the components unnamed.
  EXPECT_EQ(log, (Log{"owner insert ", "owner insert ", "owner remove dropped"}));
}

// Owned siblings freed by their owner: one that asked about a later sibling is told while it
// is still whole, as the owner frees the newest first.
TEST(OwnedComponents, SiblingsFreedByTheirOwnerTellEachOther) {
  Log log;
  auto* owner = new TComponent(nullptr);
  auto* older = new Listener(owner, "older", log);
  auto* newer = new Listener(owner, "newer", log);
  newer->FreeNotification(older);
  delete owner;
  EXPECT_EQ(log, (Log{"older remove newer"}));
}

}  // namespace
