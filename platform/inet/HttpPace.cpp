/*
 * Judges a transfer's pace from successive byte counts, restarting the window whenever enough new
 * body has arrived.
 */
#include "platform/inet/HttpPace.h"

namespace {

std::string DurationText(std::chrono::milliseconds Span) {
  const auto ms = Span.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

THttpPace::THttpPace(const THttpLimits& Limits, TClock::time_point Start)
    : limits_(Limits), start_(Start), lastStep_(Start) {}

std::string THttpPace::Check(std::size_t Received, TClock::time_point Now) {
  // Surplus bytes are not carried over: with MinBytes 1024, a step seen at 5000 puts the next at
  // 6024.
  if (Received - receivedAtLastStep_ >= limits_.MinBytes) {
    lastStep_ = Now;
    receivedAtLastStep_ = Received;
  }
  if (Now - start_ >= limits_.Total) return "not finished in " + DurationText(limits_.Total);
  if (Now - lastStep_ >= limits_.Window)
    return "under " + std::to_string(limits_.MinBytes) + " bytes in " + DurationText(limits_.Window);
  return {};
}
