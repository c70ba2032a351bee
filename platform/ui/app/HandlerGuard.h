#pragma once
// Event handlers run inside the toolkit's event loop, which must never see an exception:
// an exception that leaves a handler is shown by the application object and the program
// goes on, as the framework's default handling does.

#include <exception>
#include <utility>

void ShowHandlerException(const std::exception& error);

template <class Handler>
void RunHandler(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ShowHandlerException(error);
  }
}
