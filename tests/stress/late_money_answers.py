#!/usr/bin/env python3
"""Plays game after game while a proxy holds back the answer to every money
request (the stake, each prize payment, each stake given back) for 0 to 15 s
at random, and checks the money: no pence kept without a game, every prize
paid once, and the service's books equal to the machine's meters.

The machine is build/bin/stress-machine (the whole machine at virtual time,
its credit link at real time) in a scratch copy of the runtime tree; the
credit service listens on 6668 and the proxy on the machine's port 6667.
With --parallel K the games are shared among K workers, each in a network
namespace of its own (needs root); without it the caller gives the
namespace.

usage: late_money_answers.py [--games 500] [--max-delay-s 15] [--parallel K] [--seed S]
Needs ./machine build first.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from money_proxy import MoneyProxy  # noqa: E402
from stress_support import (BIN, add_worker_options, insert_coins, make_machine_folder, read_books, report_workers,  # noqa: E402
                            run_workers, start_service, stop_service)

SERVICE_PORT = 6668
START_CREDIT = 9000
STAKE = 50


def check_money(result, fail):
    """The checks every run shares: result holds the proxy's books, the
    meters, the owed lines and the service's books."""
    m = result["meters"]
    kept = result["stakes_taken"] - STAKE * m[0] - result["credit_added"]
    result["pence_kept_without_a_game"] = kept
    result["prizes_owed"] = sum(result["owed"])
    if kept != 0:
        fail("%d pence of stakes kept without a game" % kept)
    if m[38] != m[39] or m[39] != result["credit_added"]:
        fail("late stakes %d, given back %d, CADD confirmed %d" % (m[38], m[39], result["credit_added"]))
    if result["bank_paid"] != result["prizes_owed"]:
        fail("prizes entered as owed %d pence, paid into the bank %d" % (result["prizes_owed"], result["bank_paid"]))
    if result["journal"].strip():
        fail("still owed at the end: %r" % result["journal"])
    books = result["credit"] + result["bank"]
    expected = result["start"] + result["coins"] - STAKE * m[0] + m[25]
    if books != expected:
        fail("the service holds %d, the meters say %d" % (books, expected))


def run_worker(games, max_delay_s, seed):
    work = make_machine_folder("late-money-")
    state = os.path.join(work, "credit.state")
    service = start_service(state, SERVICE_PORT, START_CREDIT)
    proxy = MoneyProxy(6667, SERVICE_PORT, max_delay_s, seed)
    coins = 0
    failures = []
    started = time.monotonic()
    try:
        with open(os.path.join(work, "machine.out"), "w") as out:
            machine = subprocess.Popen([os.path.join(BIN, "stress-machine"), "--games", str(games), "--seed",
                                        str(seed), "--skill", "expert"], cwd=work, stdout=out,
                                       stderr=subprocess.DEVNULL)
            while machine.poll() is None:
                time.sleep(0.2)
                credit, bank = read_books(state)
                if credit < 1000 and insert_coins(state, 5000):
                    coins += 5000
        if machine.returncode != 0:
            failures.append("the machine ended with %d" % machine.returncode)
    finally:
        proxy.close()
        stop_service(service)
    with open(os.path.join(work, "machine.out")) as f:
        lines = f.read().split("\n")
    meters = [int(x) for x in next((l for l in lines if l.startswith("meters ")), "meters" + " 0" * 40).split()[1:]]
    journal_path = os.path.join(work, "data/quillmoor.owed")
    journal = open(journal_path).read() if os.path.exists(journal_path) else ""
    credit, bank = read_books(state)
    result = {
        "games": meters[0], "meters": meters, "owed": [int(l.split()[1]) for l in lines if l.startswith("owed ")],
        "stakes_taken": proxy.stakes_taken, "bank_paid": proxy.bank_paid, "credit_added": proxy.credit_added,
        "money_requests": proxy.money_requests, "late_answers": proxy.late_answers, "journal": journal,
        "credit": credit, "bank": bank, "start": START_CREDIT, "coins": coins,
        "seconds": round(time.monotonic() - started, 1),
    }
    check_money(result, failures.append)
    result["failures"] = failures
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    else:
        result["folder"] = work
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--games", type=int, default=500)
    parser.add_argument("--max-delay-s", type=float, default=15.0)
    add_worker_options(parser)
    args = parser.parse_args()
    if args.worker:
        print(json.dumps(run_worker(args.games, args.max_delay_s, args.seed)))
        return 0
    results = run_workers(__file__, args.games, args.parallel, lambda i, share: [
        "--games", str(share), "--max-delay-s", str(args.max_delay_s), "--seed", str(args.seed + i)])
    total = {k: sum(r.get(k, 0) for r in results) for k in
             ("games", "money_requests", "late_answers", "stakes_taken", "credit_added", "bank_paid",
              "pence_kept_without_a_game", "prizes_owed")}
    late_stakes = sum(r["meters"][38] for r in results if "meters" in r)
    print("games %d, money answers held back %d (%d past the 10 s limit), stakes taken %d pence, late stakes given "
          "back %d pence, pence kept without a game %d, prizes owed %d pence, paid into the bank %d pence, "
          "workers %d, longest worker %.0f s" %
          (total["games"], total["money_requests"], total["late_answers"], total["stakes_taken"], late_stakes,
           total["pence_kept_without_a_game"], total["prizes_owed"], total["bank_paid"], len(results),
           max([r.get("seconds", 0) for r in results] or [0])))
    failures = report_workers(results)
    return 1 if failures or total["games"] < args.games else 0


if __name__ == "__main__":
    sys.exit(main())
