// One line on a terminal that says how far a page has come.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace kvcg::tools {

// Silent when standard error is no terminal. It wipes its line when it goes.
class Progress {
 public:
  Progress(int page, int lines) : m_page(page), m_lines(lines) {}
  ~Progress() {
    if (m_visible) std::fputs("\r\x1B[K", stderr);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Reached(int line) {
    const int percent = 100 * line / m_lines;
    if (m_visible && std::exchange(m_percent, percent) != percent) {
      std::fprintf(stderr, "\rpage %d: %3d %%", m_page, percent);
    }
  }

 private:
  bool m_visible = isatty(STDERR_FILENO);
  int m_page;
  int m_lines;
  int m_percent = -1;
};

}  // namespace kvcg::tools
