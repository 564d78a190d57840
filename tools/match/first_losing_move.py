#!/usr/bin/env python3
"""For each game the first engine lost (a --games-file of quarn_match), finds
the first move of that engine after which pbrain-quarn, given a whole turn,
proves the opponent's win, how long that proof took, and what pbrain-quarn
made of the position before that move. A proof that takes more of a turn
than the strong engine gives its check of a move is one the check could not
have seen; one that takes longer than the whole turn was not yet found when
that move was played.

usage: first_losing_move.py GAMES_FILE OPENINGS_FILE SIZE [TURN_MS] [ENGINE]
                           [--first-opening K]
(K as given to quarn_match: the run began at opening K + 1.)
"""
import argparse
import re
import subprocess
import sys


def points(text):
    return [(ord(m.group(1)) - 97, int(m.group(2)) - 1) for m in re.finditer(r'([a-z])(\d+)', text)]


def opening_lines(path):
    """The openings of a file, one a line, without blanks and comments."""
    return [l for l in open(path) if l.strip() and not l.startswith('#')]


def name(p):
    return '%s%d' % (chr(97 + p[0]), p[1] + 1)


def ask(engine, stones, size, ms):
    """pbrain-quarn on the position, the side to move as the engine: its
    search's detail line and its reply (or None)."""
    own = len(stones) % 2  # the side to move owns the stones of this parity
    lines = ['INFO timeout_turn %d' % ms, 'INFO show_detail 1', 'START %d' % size, 'BOARD']
    lines += ['%d,%d,%d' % (x, y, 1 if i % 2 == own else 2) for i, (x, y) in enumerate(stones)]
    lines += ['DONE', 'END']
    out = subprocess.run([engine], input='\n'.join(lines) + '\n', capture_output=True,
                         text=True).stdout.splitlines()
    detail = next((l for l in out if l.startswith('MESSAGE') and 'nodes' in l), '')
    reply = next((l for l in out if re.fullmatch(r'\d+,\d+', l)), None)
    return detail, reply


def verdict(engine, stones, size, ms):
    """pbrain-quarn's verdict for the side to move: WIN, LOSS or open, its move,
    and the milliseconds its search took."""
    detail, reply = ask(engine, stones, size, ms)
    move = name(tuple(int(v) for v in reply.split(','))) if reply else '?'
    state = 'WIN' if 'proven win' in detail else 'LOSS' if 'proven loss' in detail else 'open'
    took = re.search(r'(\d+) ms', detail)
    return state, move, int(took.group(1)) if took else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('games')
    parser.add_argument('openings')
    parser.add_argument('size', type=int)
    parser.add_argument('turn_ms', type=int, nargs='?', default=1000)
    parser.add_argument('engine', nargs='?', default='build/release/pbrain-quarn')
    parser.add_argument('--first-opening', type=int, default=0)
    args = parser.parse_args()
    size, ms, engine = args.size, args.turn_ms, args.engine
    openings = [len(points(l)) for l in opening_lines(args.openings)]
    for line in open(args.games):
        number, colour, result, moves = line.split()
        if result != '0-1':
            continue
        stones = points(moves)
        ours = 0 if colour == 'black' else 1
        start = openings[(args.first_opening + (int(number) - 1) // 2) % len(openings)]
        for k in range(start + 1, len(stones)):
            if k % 2 == ours:
                continue  # positions with the opponent to move, just after our move
            state, _, proof_ms = verdict(engine, stones[:k], size, ms)
            if state != 'WIN':
                continue
            before, choice, _ = verdict(engine, stones[:k - 1], size, ms)
            x, y = stones[k - 1]
            print('game %s: after our move %d (%s%d) the opponent wins (proven in %d ms); '
                  'before it: %s, pbrain-quarn would play %s'
                  % (number, k - 1, chr(97 + x), y + 1, proof_ms, before, choice), flush=True)
            break
        else:
            print('game %s: no proven win found' % number, flush=True)


if __name__ == '__main__':
    main()
