#pragma once

#include <array>
#include <cstdint>

// The BIOS keyboard buffer: 15 keystrokes; a keystroke that finds it full is lost.
class KeyBuffer {
public:
  static constexpr int Capacity = 15;
  struct Stroke {
    uint8_t character = 0, scan = 0;
  };

  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  bool Push(Stroke s) {
    if (count_ == Capacity) return false;
    ring_[(head_ + count_) % Capacity] = s;
    ++count_;
    return true;
  }
  Stroke Pop() {
    Stroke s = ring_[head_];
    head_ = (head_ + 1) % Capacity;
    --count_;
    return s;
  }
  void Clear() { head_ = count_ = 0; }

private:
  std::array<Stroke, Capacity> ring_{};
  int head_ = 0, count_ = 0;
};
