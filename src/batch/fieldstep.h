// The majority step for many fields: the packed field's 30 words at once,
// with bit-sliced adders in place of a count per cell. It decides every
// cell as SPIEL does, at a small part of the cost; the window keeps SPIEL.
// Without Qt.
#pragma once

#include "packedfield.h"

namespace batch {

// Writes the generation that follows from into to (the two may not be the
// same field).
void step(const PackedField &from, PackedField &to);

} // namespace batch
