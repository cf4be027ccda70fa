/*
 * Fills the control's own rect with one colour, in local units.
 */
#include "engine/ui/color_rect.h"

#include "engine/render/draw_context.h"

namespace engine {

void ColorRect::draw(DrawContext& context) { context.draw_rect(get_rect(), color_); }

}  // namespace engine
