// A sink that keeps a channel's bytes in memory: what the tests compare, and a
// text built through the writer's picture masks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "output.h"

/// Collects the bytes in `text`.
class StringSink : public ByteSink {
 public:
  void put(std::string_view bytes) override { text.append(bytes); }
  std::size_t quiet_room() const override { return text.max_size() - text.size(); }
  std::string text;
};
