#!/usr/bin/env python3
"""Kills the credit service or the machine with SIGKILL at random moments of
prize payments, again and again, restarts what was killed, and checks that
every prize the machine set out to pay was paid exactly once.

The machine is build/bin/stress-machine (the whole machine at virtual time)
in a scratch copy of the runtime tree, playing game after game; a proxy
between it and the service (no delay) sees each BADD go by and, by chance,
kills one of the two 0 to 40 ms later: before the service has the request,
while it saves it, after its answer, while the machine clears its journal.
A prize enters the machine's journal of owed payments before its request
(the machine says so on its output); at the end the journal must be empty
and the service's books (credit and bank: stakes take from the bank once
the credit is short) must equal the coins, less the stakes of the games on
the record file, plus the prizes that entered the journal: every prize paid
exactly once and no stake kept without a game. Coins go in only while the
machine is stopped with nothing in doubt, so that the books stay exact. With --parallel K the payments
are shared among K workers, each in a network namespace of its own (needs
root); without it the caller gives the namespace.

usage: kill_during_prizes.py [--payments 500] [--kill-chance 0.5] [--parallel K] [--seed S]
Needs ./machine build first.
"""
import argparse
import json
import os
import random
import signal
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from late_money_answers import SERVICE_PORT, STAKE, START_CREDIT  # noqa: E402
from money_proxy import MoneyProxy  # noqa: E402
from stress_support import (BIN, add_worker_options, insert_coins, make_machine_folder, read_books, read_meters,  # noqa: E402
                            report_workers, run_workers, start_service, stop_service)

ALL_GAMES = 10 ** 7


def games_on_record(work):
    meters = read_meters(os.path.join(work, "data/quillmoor.rec"))
    return meters[0] if meters else 0


class Worker:
    def __init__(self, payments, kill_chance, seed):
        self.payments = payments
        self.kill_chance = kill_chance
        self.random = random.Random(seed)
        self.seed = seed
        self.work = make_machine_folder("prize-kill-")
        self.state = os.path.join(self.work, "credit.state")
        self.out_path = os.path.join(self.work, "machine.out")
        self.lock = threading.Lock()
        self.killing = True
        self.kills = {"service": 0, "machine": 0}
        self.service = start_service(self.state, SERVICE_PORT, START_CREDIT)
        self.machine = None
        self.next_top_up = 0.0
        self.proxy = MoneyProxy(6667, SERVICE_PORT, 0.0, seed, self.on_request)

    def on_request(self, request):
        if not request.startswith("BADD") or not self.killing or self.random.random() >= self.kill_chance:
            return
        target = self.random.choice(("service", "machine"))
        delay = self.random.uniform(0.0, 0.040)
        threading.Thread(target=self.kill, args=(target, delay), daemon=True).start()

    def kill(self, target, delay):
        time.sleep(delay)
        with self.lock:
            process = self.service if target == "service" else self.machine
            if not self.killing or process is None or process.poll() is not None:
                return
            process.send_signal(signal.SIGKILL)
            process.wait()
            self.kills[target] += 1
            if target == "service":
                time.sleep(self.random.uniform(0.1, 1.0))
                os.unlink(self.state + ".ctl") if os.path.exists(self.state + ".ctl") else None
                self.service = start_service(self.state, SERVICE_PORT)

    def start_machine(self, games):
        out = open(self.out_path, "a")
        self.machine = subprocess.Popen([os.path.join(BIN, "stress-machine"), "--games", str(games), "--seed",
                                         str(self.random.randrange(1 << 30)), "--skill", "expert"], cwd=self.work,
                                        stdout=out, stderr=subprocess.DEVNULL)
        out.close()

    def owed(self):
        with open(self.out_path) as f:
            return [int(line.split()[1]) for line in f if line.startswith("owed ")]

    def journal_in_doubt(self):
        path = os.path.join(self.work, "data/quillmoor.owed")
        return os.path.exists(path) and " sent " in open(path).read()

    def top_up(self):
        """Coins, when the credit runs low: only with the machine stopped
        and nothing of it in doubt (the books decide what is in doubt, and
        coins would blur them), so that what was credited is exact. The
        machine is killed for it, at whatever moment it is."""
        try:
            credit, _ = read_books(self.state)
        except (OSError, KeyError, ValueError):
            return 0
        if credit >= 1000 or time.monotonic() < self.next_top_up:
            return 0
        # A machine that still has something in doubt gets time to decide it.
        self.next_top_up = time.monotonic() + 3.0
        with self.lock:
            if self.machine.poll() is None:
                self.machine.send_signal(signal.SIGKILL)
                self.machine.wait()
                self.kills["machine"] += 1
            added = 0
            if not self.journal_in_doubt():
                before, _ = read_books(self.state)
                insert_coins(self.state, 5000)
                added = read_books(self.state)[0] - before
            self.start_machine(ALL_GAMES if self.killing else max(games_on_record(self.work), 1))
            return added

    def run(self):
        started = time.monotonic()
        coins = 0
        open(self.out_path, "w").close()
        with self.lock:
            self.start_machine(ALL_GAMES)
        restarts = 0
        while len(self.owed()) < self.payments:
            time.sleep(0.05)
            coins += self.top_up()
            with self.lock:
                if self.machine.poll() is not None:
                    restarts += 1
                    self.start_machine(ALL_GAMES)
        # No more kills: the last run settles what is owed and leaves.
        with self.lock:
            self.killing = False
            self.machine.send_signal(signal.SIGKILL)
            self.machine.wait()
            self.start_machine(max(games_on_record(self.work), 1))
        failures = []
        deadline = time.monotonic() + 120
        while self.machine.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
            coins += self.top_up()
        if self.machine.poll() is None:
            self.machine.kill()
            failures.append("the last run did not settle and leave within 2 minutes")
        elif self.machine.returncode != 0:
            failures.append("the last run ended with %d" % self.machine.returncode)
        self.proxy.close()
        stop_service(self.service)

        owed = self.owed()
        credit, bank = read_books(self.state)
        games = games_on_record(self.work)
        journal_path = os.path.join(self.work, "data/quillmoor.owed")
        journal = open(journal_path).read() if os.path.exists(journal_path) else ""
        # Stakes take from the bank once the credit is short, so the bank
        # alone is no measure: the books as a whole are.
        if self.proxy.bank_paid > sum(owed):
            failures.append("prizes entered as owed %d pence, confirmed paid %d" % (sum(owed), self.proxy.bank_paid))
        if journal.strip():
            failures.append("still owed at the end: %r" % journal)
        expected = START_CREDIT + coins - STAKE * games + sum(owed)
        if credit + bank != expected:
            failures.append("the service holds %d, games and prizes say %d" % (credit + bank, expected))
        result = {"payments": len(owed), "owed": sum(owed), "bank": self.proxy.bank_paid, "games": games,
                  "kills_service": self.kills["service"], "kills_machine": self.kills["machine"],
                  "restarts": restarts, "books_off": credit + bank - expected, "failures": failures,
                  "seconds": round(time.monotonic() - started, 1)}
        if failures:
            result["folder"] = self.work
        else:
            shutil.rmtree(self.work, ignore_errors=True)
        return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--payments", type=int, default=500)
    parser.add_argument("--kill-chance", type=float, default=0.5)
    add_worker_options(parser)
    args = parser.parse_args()
    if args.worker:
        print(json.dumps(Worker(args.payments, args.kill_chance, args.seed).run()))
        return 0
    results = run_workers(__file__, args.payments, args.parallel, lambda i, share: [
        "--payments", str(share), "--kill-chance", str(args.kill_chance), "--seed", str(args.seed + i)])
    total = {k: sum(r.get(k, 0) for r in results) for k in
             ("payments", "owed", "bank", "games", "kills_service", "kills_machine", "books_off")}
    print("prize payments %d (%d pence), confirmed paid %d pence (answers lost at kills aside), games %d, kills of "
          "the service %d, of the machine %d, books off by %d pence, workers %d, longest worker %.0f s" %
          (total["payments"], total["owed"], total["bank"], total["games"], total["kills_service"],
           total["kills_machine"], total["books_off"], len(results), max([r.get("seconds", 0) for r in results] or [0])))
    failures = report_workers(results)
    return 1 if failures or total["payments"] < args.payments else 0


if __name__ == "__main__":
    sys.exit(main())
