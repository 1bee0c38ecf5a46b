#!/bin/sh
# Runs quarvex_job on structure files under one field for every job and fails
# when its standard output holds anything but the log it writes.
# usage: job_stdout_is_log.sh QUARVEX_JOB FIELD FILE...
job=$1
field=$2
shift 2
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
status=0
runs=0
logged=0
for file in "$@"; do
    for kind in energy minimize vibrate; do
        rm -f "$dir/log"
        "$job" "$file" --field "$field" --job "$kind" --threads 1 --log "$dir/log" >"$dir/out" 2>/dev/null
        # A job refused before its log prints nothing.
        if [ -f "$dir/log" ]; then
            logged=$((logged + 1))
        else
            : >"$dir/log"
        fi
        runs=$((runs + 1))
        if ! cmp -s "$dir/out" "$dir/log"; then
            echo "$file $field $kind: standard output is not the log:"
            diff "$dir/log" "$dir/out" | head -n 5
            status=1
        fi
    done
done
echo "$runs runs of quarvex_job under $field, $logged of them logged"
if [ "$logged" -eq 0 ]; then
    echo "no run wrote a log"
    status=1
fi
exit $status
