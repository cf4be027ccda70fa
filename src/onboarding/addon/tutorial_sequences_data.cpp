/*
 * Holds the lessons as one JSON text built into the program and gives it out unparsed. The board
 * lessons form a chain through "requires": first_move comes before level_resources and
 * lesson_rotate, then lesson_rotate before lesson_bomb and lesson_bomb before lesson_undo, with
 * "min_runs" rising 2, 3, 4 along the last three. A lesson with a payload asks for it by
 * "board.preset" in its "on_start", and its steps then narrow the input by "policy" until an
 * "until" event ends them. An id that is renamed must also change in each "requires" list that
 * names it, or the lessons after it wait for one that never gets done.
 */
#include "src/onboarding/addon/tutorial_sequence.h"

namespace wobbin {

namespace {

// The lessons as they ship. Cells are board-local [column, row]. Each preset works on an
// empty board: its target cells stay free after its cells are filled, and each piece
// with targets covers them exactly (the rotate lesson's piece only once it is turned).
// The first placement lesson fills most of the bottom row, so that the second piece
// completes it; the bomb lesson's target sits in the middle of a filled clump.
constexpr std::string_view SEQUENCES = R"json({
  "sequences": [
    {
      "id": "menu_greeting",
      "trigger": {"event": "menu_ready", "screen": "main_menu"},
      "steps": [
        {
          "id": "hello",
          "anchor": "",
          "text": "سلام! من وابینم. بیا با هم تیکه‌ها رو بچینیم! یه حالت بازی رو انتخاب کن.",
          "policy": {"free": true},
          "until": ["tap", "mode_selected"]
        }
      ]
    },
    {
      "id": "first_move",
      "trigger": {"event": "play_ready", "screen": "board"},
      "pause": true,
      "payload": {
        "cells": [[0, 8], [1, 8], [2, 8], [3, 8], [4, 8], [5, 8]],
        "color_index": 3,
        "pieces": [
          {"shape": "corner", "rotation": 0, "color_index": 1, "target_cells": [[3, 4], [3, 5], [4, 4]]},
          {"shape": "three", "rotation": 0, "color_index": 5, "target_cells": [[6, 8], [7, 8], [8, 8]]},
          {"shape": "two_h", "rotation": 0, "color_index": 7}
        ]
      },
      "on_start": [["board.preset"]],
      "steps": [
        {
          "id": "place",
          "anchor": "board.target",
          "from": "slot.0",
          "text": "این تیکه رو بکش و بذار همین‌جا.",
          "policy": {"drop": "target", "slots": [0]},
          "until": ["piece_placed"]
        },
        {
          "id": "clear",
          "anchor": "board.target",
          "from": "slot.1",
          "text": "حالا این یکی رو بذار تا ردیف پر بشه و پاک بشه!",
          "policy": {"drop": "target", "slots": [1]},
          "until": ["piece_placed"],
          "where": {"cleared_min": 1}
        },
        {
          "id": "done",
          "anchor": "",
          "text": "آفرین! هر ردیف یا ستونی که پر بشه پاک می‌شه و امتیاز می‌گیری.",
          "policy": {"free": true},
          "until": ["tap", "piece_placed"]
        }
      ]
    },
    {
      "id": "level_resources",
      "trigger": {"event": "play_ready", "screen": "board", "mode": "level", "requires": ["first_move"]},
      "steps": [
        {
          "id": "hint",
          "anchor": "",
          "text_value": "resource_hint",
          "policy": {"free": true},
          "until": ["tap", "piece_placed"]
        }
      ]
    },
    {
      "id": "lesson_rotate",
      "trigger": {"event": "play_ready", "screen": "board", "requires": ["first_move"], "min_runs": 2},
      "teach": ["tool.left", "tool.right"],
      "pause": true,
      "payload": {
        "cells": [[3, 4], [3, 5], [3, 6], [3, 7], [3, 8], [5, 4], [5, 5], [5, 6], [5, 7], [5, 8],
                  [4, 4], [4, 8]],
        "color_index": 3,
        "pieces": [
          {"shape": "three", "rotation": 0, "color_index": 2, "target_cells": [[4, 5], [4, 6], [4, 7]]}
        ]
      },
      "on_start": [["board.preset"]],
      "on_finish": [["tool.reveal", "left"], ["tool.reveal", "right"]],
      "steps": [
        {
          "id": "arm",
          "anchor": "",
          "text": "این تیکه باید بچرخه! یکی از دکمه‌های چرخش پایین صفحه رو بزن.",
          "policy": {"tools": ["left", "right"], "slots": []},
          "until": ["tool_armed"]
        },
        {
          "id": "turn",
          "anchor": "slot.0",
          "text": "حالا روی تیکه بزن تا بچرخه.",
          "policy": {"tools": ["left", "right"], "slots": [0], "drop": "target"},
          "until": ["tool_used"],
          "where": {"tool": ["left", "right"]}
        },
        {
          "id": "place",
          "anchor": "board.target",
          "from": "slot.0",
          "text": "آفرین! حالا بذارش اینجا.",
          "policy": {"drop": "target", "slots": [0]},
          "until": ["piece_placed"]
        }
      ]
    },
    {
      "id": "lesson_bomb",
      "trigger": {"event": "play_ready", "screen": "board", "requires": ["lesson_rotate"], "min_runs": 3},
      "teach": ["tool.bomb"],
      "pause": true,
      "payload": {
        "cells": [[3, 5], [4, 5], [5, 5], [3, 6], [4, 6], [5, 6], [3, 7], [4, 7], [5, 7],
                  [4, 4], [2, 6], [6, 6], [4, 8]],
        "color_index": 3,
        "bomb_target": [4, 6]
      },
      "on_start": [["board.preset"]],
      "on_finish": [["tool.reveal", "bomb"]],
      "steps": [
        {
          "id": "arm",
          "anchor": "",
          "text": "بمب رو بزن تا آماده‌ی ترکوندن بشه.",
          "policy": {"tools": ["bomb"], "slots": [], "bomb_cells": "target"},
          "until": ["tool_armed"]
        },
        {
          "id": "hit",
          "anchor": "board.bomb_target",
          "text": "حالا روی این خونه بزن تا بمب دورش رو پاک کنه!",
          "policy": {"tools": ["bomb"], "slots": [], "bomb_cells": "target"},
          "until": ["tool_used"],
          "where": {"tool": "bomb"}
        }
      ]
    },
    {
      "id": "lesson_undo",
      "trigger": {"event": "play_ready", "screen": "board", "requires": ["lesson_bomb"], "min_runs": 4},
      "teach": ["tool.undo"],
      "pause": true,
      "payload": {
        "pieces": [
          {"shape": "corner", "rotation": 0, "color_index": 4},
          {"shape": "two_h", "rotation": 0, "color_index": 6},
          {"shape": "three", "rotation": 1, "color_index": 1}
        ]
      },
      "on_start": [["board.preset"]],
      "on_finish": [["tool.reveal", "undo"]],
      "steps": [
        {
          "id": "place",
          "anchor": "board.suggest",
          "from": "slot.0",
          "text": "این تیکه رو یه جا بذار.",
          "policy": {"drop": "free_no_clear", "slots": [0]},
          "until": ["piece_placed"]
        },
        {
          "id": "undo",
          "anchor": "",
          "text": "پشیمون شدی؟ دکمه‌ی برگشت حرکتت رو برمی‌گردونه. بزنش!",
          "policy": {"tools": ["undo"], "slots": []},
          "until": ["tool_used"],
          "where": {"tool": "undo"}
        }
      ]
    },
    {
      "id": "achievements_tour",
      "trigger": {"event": "achievements_ready", "screen": "achievements"},
      "on_start": [["ach.scroll", "achievements.shelf"]],
      "steps": [
        {
          "id": "shelf",
          "anchor": "achievements.shelf",
          "text": "اینجا قفسه‌ی جام‌هاته! جام‌هایی که می‌بری رو اینجا بچین.",
          "policy": {"free": true},
          "until": ["tap"]
        },
        {
          "id": "place",
          "anchor": "achievements.shelf_empty",
          "text": "یه جام رو از بالا بکش و بذار توی این خونه.",
          "policy": {"free": true},
          "until": ["ach_cup_placed"],
          "if_value": "ach_has_cup",
          "on_start": [["ach.focus_earned"], ["ach.scroll", "achievements.shelf_empty"]]
        }
      ]
    }
  ]
}
)json";

}  // namespace

// The view points at a constant with static storage, so it stays valid for the whole run and
// nobody has to free it. The compiler sees only a string: a missing comma or a misspelt key in the
// lessons still builds and shows up when the text is parsed. Board numbers have to be checked
// together when a preset changes. In lesson_rotate the piece "three" lies flat at rotation 0, as
// in first_move where it covers columns 6 to 8 of row 8, while its targets are column 4, rows 5 to
// 7, so it fits only after a turn.
std::string_view builtin_tutorial_sequences_text() { return SEQUENCES; }

}  // namespace wobbin
