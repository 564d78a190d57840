#!/bin/sh
# A game lost by a failure keeps its moves in the games file: they are what
# replays the failed position. An engine that answers every request with the
# centre plays it once, then repeats it, an illegal move.
# usage: failed_game_test.sh QUARN_MATCH OPPONENT WORK_DIR
set -eu
match=$1
opponent=$2
dir=$3
rm -rf "$dir"
mkdir -p "$dir"
cat >"$dir/centre-engine" <<'ENGINE'
#!/bin/sh
while read -r line; do
    case "$line" in
    START* | RESTART*) echo OK ;;
    BEGIN* | TURN* | DONE*) echo 7,7 ;;
    END*) exit 0 ;;
    esac
done
ENGINE
chmod +x "$dir/centre-engine"
# One opening away from the centre; the centre engine plays first after it.
echo a1b1 >"$dir/openings.txt"
"$match" --engine1 "$dir/centre-engine" --engine2 "$opponent" --openings "$dir/openings.txt" \
    --games 1 --turn-ms 200 --games-file "$dir/games.txt" >"$dir/log.txt" || true
cat "$dir/log.txt"
grep -q "illegal move" "$dir/log.txt"
# The opening, the centre, the opponent's answer: at least four stones.
line=$(cat "$dir/games.txt")
echo "$line"
case "$line" in
"1 black 0-1 a1b1h8"?*) ;;
*)
    echo "the failed game's moves are missing"
    exit 1
    ;;
esac
