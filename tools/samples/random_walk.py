#!/usr/bin/env python3
"""Writes a bar history made up by a seeded random walk, for the tests and for trying the
chart without downloading data: weekdays from a start date, Date,Open,High,Low,Close,Volume,
prices with two decimals. The same seed always gives the same file."""

import argparse
import datetime
import random


def walk(bars, seed, start, price):
    rng = random.Random(seed)
    day = start
    close = price
    for _ in range(bars):
        while day.weekday() >= 5:
            day += datetime.timedelta(days=1)
        open_ = close * (1 + rng.gauss(0, 0.004))
        close = max(0.5, open_ * (1 + rng.gauss(0.0003, 0.018)))
        high = max(open_, close) * (1 + abs(rng.gauss(0, 0.006)))
        low = min(open_, close) * (1 - abs(rng.gauss(0, 0.006)))
        volume = int(rng.lognormvariate(13, 0.4))
        yield day, open_, high, low, close, volume
        day += datetime.timedelta(days=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bars", type=int, default=500)
    parser.add_argument("--seed", type=int, default=20)
    parser.add_argument("--start", default="2023-01-02", help="first date, YYYY-MM-DD")
    parser.add_argument("--price", type=float, default=50.0, help="first price")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    start = datetime.date.fromisoformat(args.start)
    with open(args.out, "w", newline="") as out:
        out.write("Date,Open,High,Low,Close,Volume\n")
        for day, o, h, l, c, v in walk(args.bars, args.seed, start, args.price):
            out.write(f"{day.isoformat()},{o:.2f},{h:.2f},{l:.2f},{c:.2f},{v}\n")


if __name__ == "__main__":
    main()
