/*
 * Fills the item's rectangle, in local units, with its colour.
 */
#include "engine/render/rect_item.h"

#include "engine/render/draw_context.h"

namespace engine {

void RectItem::draw(DrawContext& context) { context.draw_rect(get_rect(), color_); }

}  // namespace engine
