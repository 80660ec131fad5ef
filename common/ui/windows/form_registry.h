#pragma once
// Loaded windows by name (modFunctions' Is_Form_Loaded and Unload_Form_By_Name) and the hook
// that lets the owner of a window forget it when the window goes.
//
// A window is "loaded" from its creation until it is destroyed or unloaded; its name is its Qt
// objectName. The program keeps its single window instances in FormInstance holders (in its
// context): a holder creates its window on first use and is emptied at once when the window is
// unloaded by name or destroyed in any other way, so the next use creates a fresh window.

#include <functional>
#include <string>
#include <utility>

class QWidget;

namespace ui {

// Registers how the owner forgets window w: forget runs once, when w is unloaded by name or
// destroyed. A later call replaces it; an empty function removes it.
void set_form_forget(QWidget* w, std::function<void()> forget);

// Unloads w at once without its close handler (a window that must not stay loaded): hidden, no
// longer loaded, forgotten by its owner, destroyed when control returns to the event loop.
void unload_now(QWidget* w);

// One window instance of a program, created on first use and kept. Destroying the holder
// destroys its window.
template <class W>
class FormInstance {
 public:
  FormInstance() = default;
  ~FormInstance() { reset(); }
  FormInstance(const FormInstance&) = delete;
  FormInstance& operator=(const FormInstance&) = delete;

  // The window, or null while none is loaded.
  W* get() const { return w_; }
  explicit operator bool() const { return w_ != nullptr; }
  // The window, created with the given arguments when none is loaded.
  template <class... A>
  W& instance(A&&... args) {
    if (!w_) {
      w_ = new W(std::forward<A>(args)...);
      set_form_forget(w_, [this] { w_ = nullptr; });
    }
    return *w_;
  }
  // Destroys the window now (never from inside one of its own handlers).
  void reset() {
    if (W* w = std::exchange(w_, nullptr)) {
      set_form_forget(w, {});
      delete w;
    }
  }

 private:
  W* w_ = nullptr;
};

}  // namespace ui

// True when a loaded top-level window has exactly that name (letter case counts).
bool Is_Form_Loaded(const std::string& name);
// Unloads every loaded top-level window of that name: its close handler runs and may refuse (the
// window then stays); otherwise the owner forgets the window at once and the window is destroyed
// when control returns to the event loop.
void Unload_Form_By_Name(const std::string& name);
