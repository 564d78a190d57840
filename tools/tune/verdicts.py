#!/usr/bin/env python3
"""pbrain-quarn's verdict on every position after the opening of each game of
a quarn_match --games-file, for quarn_tune_eval --verdicts.

Each position is sent as a BOARD with the side to move as the engine, on a
short turn; the verdict is WIN or LOSS when its search proves one for the
side to move, else PN:DN, the root's proof and disproof numbers (open).
One line a game, in the games file's order:

    number colour result first_position verdict...

where first_position is the number of stones of the opening (the first
position judged), as read from the openings file the match used.

usage: verdicts.py GAMES_FILE OPENINGS_FILE SIZE OUT [--turn-ms MS]
                   [--engine PATH] [--first-opening K] [--jobs N]
(K as given to quarn_match: game 2k-1 and 2k played opening K + k.)
Lines already in OUT are kept: a run cut short goes on where it stopped.
"""
import argparse
import os
import re
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'match'))
from first_losing_move import ask, opening_lines, points  # noqa: E402


def verdict(engine, stones, size, ms):
    detail, _ = ask(engine, stones, size, ms)
    proven = re.search(r'proven (win|loss)', detail)
    if proven:
        return proven.group(1).upper()
    numbers = re.search(r'pn (\d+) dn (\d+)', detail)
    return '%s:%s' % numbers.groups() if numbers else '?'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('games')
    parser.add_argument('openings')
    parser.add_argument('size', type=int)
    parser.add_argument('out')
    parser.add_argument('--turn-ms', type=int, default=500)
    parser.add_argument('--engine', default='build/release/pbrain-quarn')
    parser.add_argument('--first-opening', type=int, default=0)
    parser.add_argument('--jobs', type=int, default=2)
    args = parser.parse_args()
    if not 5 <= args.size <= 20:
        sys.exit('verdicts.py: the size must be 5 to 20')
    openings = opening_lines(args.openings)
    games = [l.split() for l in open(args.games) if len(l.split()) == 4]
    done = sum(1 for _ in open(args.out)) if os.path.exists(args.out) else 0

    def judge(game):
        number, colour, result, moves = game
        stones = points(moves)
        first = len(points(openings[args.first_opening + (int(number) + 1) // 2 - 1]))
        seen = [verdict(args.engine, stones[:k], args.size, args.turn_ms)
                for k in range(first, len(stones))]
        return ' '.join([number, colour, result, str(first)] + seen)

    with open(args.out, 'a') as out, ThreadPoolExecutor(args.jobs) as pool:
        for line in pool.map(judge, games[done:]):
            out.write(line + '\n')
            out.flush()


if __name__ == '__main__':
    main()
