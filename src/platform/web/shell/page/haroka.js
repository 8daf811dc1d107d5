// haroka.js -- the page's one name: every part of the page hangs under Haroka
//
// The page is written in parts, each a file of this folder: texts (the page's words), screen
// (the canvas, the question box, full screen), keys (the keyboard and the gamepads), pad (the
// touch pad), audio (Web Audio), runs (what the browser keeps of the player's: the runs, the
// clear record, the settings), site (the offline copy) and start (the runtime's settings, the
// page's part in the game's start and end). The build joins them into page.js in that order,
// this file first; each part keeps its own names inside it and hands over only Haroka.NAME.
// The browser layer (src/platform/web/page_calls.h) calls them; under node, where no page is
// loaded, Haroka is not defined and every call does nothing.
'use strict';

const Haroka = {
  element: (id) => document.getElementById(id),
};
