#pragma once

namespace leafturn {

// What follows a printed item.
enum class ItemSeparator { NextZone, Adjacent, LineEnd };

}  // namespace leafturn
