#!/usr/bin/env python3
"""Which openings pbrain-quarn decides within one turn: the side to move has
a win it proves, or every reply near the stones is refuted by its search
from the other side. Against pbrain-quarn such an opening is a certain loss
for whoever sits on the losing side, so with each opening played twice the
best score over them is one game in two.

usage: decided_openings.py OPENINGS_FILE SIZE [--first-opening K] [--count N]
                           [--turn-ms MS] [--engine PATH]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_losing_move import name, opening_lines, points, verdict  # noqa: E402


def replies(stones, size):
    """Empty points within two of a stone, row by row."""
    taken = set(stones)
    near = set()
    for x, y in stones:
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                p = (x + dx, y + dy)
                if 0 <= p[0] < size and 0 <= p[1] < size and p not in taken:
                    near.add(p)
    return sorted(near, key=lambda p: (p[1], p[0]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('openings')
    parser.add_argument('size', type=int)
    parser.add_argument('--first-opening', type=int, default=0)
    parser.add_argument('--count', type=int, default=50)
    parser.add_argument('--turn-ms', type=int, default=1000)
    parser.add_argument('--engine', default='build/release/pbrain-quarn')
    args = parser.parse_args()
    lines = opening_lines(args.openings)
    decided = 0
    for k in range(args.first_opening, args.first_opening + args.count):
        stones = points(lines[k % len(lines)])
        mover = 'black' if len(stones) % 2 == 0 else 'white'
        state, move = verdict(args.engine, stones, args.size, args.turn_ms)
        if state == 'WIN':
            decided += 1
            print('opening %d: %s to move wins (%s)' % (k + 1, mover, move), flush=True)
            continue
        candidates = replies(stones, args.size)
        holding = None
        for i, p in enumerate(candidates):
            if verdict(args.engine, stones + [p], args.size, args.turn_ms)[0] != 'WIN':
                holding = (p, i)
                break
        if holding is None:
            decided += 1
            print('opening %d: %s to move loses (all %d replies near the stones refuted)'
                  % (k + 1, mover, len(candidates)), flush=True)
        else:
            print('opening %d: open (%s not refuted; %d refuted before it)'
                  % (k + 1, name(holding[0]), holding[1]), flush=True)
    print('%d of %d openings decided within one turn of %s' % (decided, args.count, args.engine))


if __name__ == '__main__':
    main()
