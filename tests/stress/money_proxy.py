#!/usr/bin/env python3
"""A proxy between the machine and its credit service for the fault runs:
it passes every request on at once, holds the answer to each money request
(CUSE, BADD, CADD) back for a random time, and keeps the books of what the
service confirmed. A hook may act on each request as it passes (the kill
run kills there). Run alone it is a delaying proxy:

usage: money_proxy.py [--listen 6667] [--service 6668] [--max-delay-s 15] [--min-delay-s 0]
"""
import argparse
import random
import socket
import sys
import threading
import time

MONEY = ("CUSE", "BADD", "CADD")


def read_line(sock, buffer):
    """One line from the socket, with what is left after it; None at the end."""
    while b"\n" not in buffer:
        try:
            chunk = sock.recv(4096)
        except OSError:
            return None, b""
        if not chunk:
            return None, b""
        buffer += chunk
    line, _, rest = buffer.partition(b"\n")
    return line + b"\n", rest


class MoneyProxy:
    """Listens on listen_port and joins each client to the service on
    service_port. Books, in pence, of what the service confirmed: stakes
    taken (CUSE answered CTEL), bank paid (BADD answered BTEL), credit added
    (CADD answered CTEL); and the credit the service last told."""

    def __init__(self, listen_port, service_port, max_delay_s=0.0, seed=None, on_request=None, min_delay_s=0.0):
        self.service_port = service_port
        self.max_delay_s = max_delay_s
        self.min_delay_s = min(min_delay_s, max_delay_s)
        self.random = random.Random(seed)
        self.on_request = on_request
        self.lock = threading.Lock()
        self.stakes_taken = 0
        self.bank_paid = 0
        self.credit_added = 0
        self.money_requests = 0
        self.late_answers = 0  # held back past the machine's 10 s limit
        self.last_credit = None
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", listen_port))
        self.listener.listen(16)
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _connect_service(self):
        end = time.monotonic() + 5.0
        while time.monotonic() < end:
            try:
                return socket.create_connection(("127.0.0.1", self.service_port), timeout=30)
            except OSError:
                time.sleep(0.02)
        return None

    def _serve(self, client):
        service = self._connect_service()
        if service is None:
            client.close()
            return
        from_client = b""
        from_service = b""
        try:
            while True:
                line, from_client = read_line(client, from_client)
                if line is None:
                    return
                request = line.decode("ascii", "replace").strip()
                if self.on_request:
                    self.on_request(request)
                service.sendall(line)
                if request == "TERM":
                    continue
                reply, from_service = read_line(service, from_service)
                if reply is None:
                    return  # the service died: so does this connection
                answer = reply.decode("ascii", "replace").strip()
                self._book(request, answer)
                if request[:4] in MONEY and self.max_delay_s > 0:
                    delay = self.random.uniform(self.min_delay_s, self.max_delay_s)
                    with self.lock:
                        self.money_requests += 1
                        self.late_answers += 1 if delay > 10.0 else 0
                    time.sleep(delay)
                client.sendall(reply)
        except OSError:
            return
        finally:
            client.close()
            service.close()

    def _book(self, request, answer):
        name, _, amount = request.partition(",")
        with self.lock:
            if answer.startswith("CTEL,"):
                self.last_credit = int(answer[5:] or 0)
            if name == "CUSE" and answer.startswith("CTEL"):
                self.stakes_taken += int(amount)
            elif name == "BADD" and answer.startswith("BTEL"):
                self.bank_paid += int(amount)
            elif name == "CADD" and answer.startswith("CTEL"):
                self.credit_added += int(amount)

    def close(self):
        self.listener.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", type=int, default=6667)
    parser.add_argument("--service", type=int, default=6668)
    parser.add_argument("--max-delay-s", type=float, default=15.0)
    parser.add_argument("--min-delay-s", type=float, default=0.0)
    args = parser.parse_args()
    MoneyProxy(args.listen, args.service, args.max_delay_s, min_delay_s=args.min_delay_s)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    sys.exit(main())
