// Text descriptions of tracker songs, turned into Organya song data.
//
//   # comment
//   version 2                  file version 1..3 (default 2)
//   wait 100                   milliseconds per tick
//   beat 4 4                   line and dot (display only)
//   loop 0 256                 repeat and end position (ticks)
//   track 0 wave 12 tune 1000 long 0     melody track 0..7: wave, fine tune, long-note flag
//   track 8 drum 0             drum track 8..15: drum number
//   note 0 C4 4 200 6          tick, key (C4 = 48, or a number), length, [volume [pan]] on the
//                              last "track"; "-" leaves key, volume or pan unchanged (255)
//   every 0 8 16 C2 1 220 6    start, step, count, then the note fields: repeated notes
#pragma once

#include <string>

#include "engine/audio/organya_song.h"

// False with "line N: what" in `error` when the text is not a valid description.
bool ParseSongText(const std::string& text, OrgSong& song, std::string* error);
