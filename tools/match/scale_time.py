#!/usr/bin/env python3
"""Runs an engine with the manager's time per move multiplied, to see what
more time would buy. It stands between the manager and the engine, passes
every line on, rewrites `INFO timeout_turn` and drops the game clock
(`INFO timeout_match`, `INFO time_left`), so the engine plans every move on
the scaled turn alone. quarn_match takes a bare path, so the engine and the
factor come from the environment:

  SCALE_ENGINE=build/release/pbrain-quarn-strong SCALE_FACTOR=5 \\
  build/release/tools/match/quarn_match --engine1 tools/match/scale_time.py \\
      --engine2 build/release/pbrain-quarn --slack-ms 30000 ...

The slack must cover the scaled turn, or every move is late.
"""
import os
import subprocess
import sys
import threading


def main():
    engine = os.environ.get('SCALE_ENGINE')
    factor = float(os.environ.get('SCALE_FACTOR', '1'))
    if not engine or factor <= 0:
        sys.exit('scale_time.py: set SCALE_ENGINE to the engine and SCALE_FACTOR above 0')
    child = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                             bufsize=1)

    def relay():
        for line in child.stdout:
            sys.stdout.write(line)
            sys.stdout.flush()

    replies = threading.Thread(target=relay, daemon=True)
    replies.start()
    for line in sys.stdin:
        words = line.split()
        key = words[1].lower() if len(words) == 3 and words[0].upper() == 'INFO' else ''
        if key in ('timeout_match', 'time_left'):
            continue
        if key == 'timeout_turn' and words[2].lstrip('-').isdigit():
            line = 'INFO timeout_turn %d\n' % int(int(words[2]) * factor)
        child.stdin.write(line)
        child.stdin.flush()
        if words and words[0].upper() == 'END':
            break
    child.stdin.close()
    status = child.wait()
    replies.join(1)
    sys.exit(status)


if __name__ == '__main__':
    main()
