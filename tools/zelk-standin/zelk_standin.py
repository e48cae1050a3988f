#!/usr/bin/env python3
"""Local stand-in of the Korvane web account service (ZELK).

Serves every call the game client and the dedicated server make, on loopback,
over HTTP or HTTPS:

  POST   /dev/api/v1/users/login          {"login","password"}        -> {"token"}
  PUT    /dev/api/v1/users/ping           X-Korvane-Auth
  POST   /dev/api/v1/users/logout         X-Korvane-Auth
  POST   /dev/api/v1/users/subscribe      {"emailAddress"}
  GET    /dev/api/v1/servers/list                                     -> {"servers": [...]}
  POST   /dev/api/v1/users/generatetoken  X-Korvane-Auth {"server"}   -> {"token"} (join token)
  POST   /dev/api/v1/servers/register     {"name",...,"secure"}       -> {"token"} (server token)
  PUT    /dev/api/v1/servers/ping         X-Korvane-ServerAuth {"players_current"}
  DELETE /dev/api/v1/servers/unregister   X-Korvane-ServerAuth
  POST   /dev/api/v1/servers/checktoken   X-Korvane-ServerAuth {"login","token"}

Every request must be exactly what the game sends: the method, the
authentication header of the call and no other (its value may be empty), the
content type application/json for POST and PUT, and a compact JSON object with
exactly the members above in that order ("address" of a registration only when
not empty), or no body at all. Anything else is refused with 400 (405 for a
wrong method), as the real service would.

Passwords are kept as salted PBKDF2 hashes; a join token is bound to one login
and one registered server and is accepted once.

Tests steer it through /_standin/ (loopback only, never part of the service):

  POST   /_standin/accounts  {"login","password"}             add an account
  POST   /_standin/script    {"call","status","body","pad","delay","mode","times"}
                             the next `times` requests of `call` (for example
                             "users/login") get `status` and the raw `body`
                             (followed by `pad` spaces) after `delay` seconds;
                             mode "noanswer" holds the
                             connection open without a reply, "close" closes
                             it without one
  DELETE /_standin/script                                      drop all scripts
  GET    /_standin/requests                                    requests received
  DELETE /_standin/requests
  GET    /_standin/servers                                     registered servers

On start it prints one line "ZELK stand-in listening on <scheme>://<host>:<port>"
(port 0 picks a free port).
"""

import argparse
import hashlib
import hmac
import http.server
import ipaddress
import json
import os
import secrets
import select
import socket
import ssl
import sys
import threading
import time

PREFIX = "/dev/api/v1/"
CONTROL = "/_standin/"
PBKDF2_ROUNDS = 100_000
JOIN_TOKEN_SECONDS = 120.0
USER_AUTH = "X-Korvane-Auth"
SERVER_AUTH = "X-Korvane-ServerAuth"
UINT32_MAX = (1 << 32) - 1

# Every call: method, the authentication header it carries (None: neither),
# and its body members in order (None: no body). A "?" marks the optional one.
CALLS = {
    "users/login": ("POST", None, ["login", "password"]),
    "users/ping": ("PUT", USER_AUTH, None),
    "users/logout": ("POST", USER_AUTH, None),
    "users/subscribe": ("POST", None, ["emailAddress"]),
    "servers/list": ("GET", None, None),
    "users/generatetoken": ("POST", USER_AUTH, ["server"]),
    "servers/register": ("POST", None, ["name", "description", "address?", "port", "players_current",
                                        "players_max", "secure"]),
    "servers/ping": ("PUT", SERVER_AUTH, ["players_current"]),
    "servers/unregister": ("DELETE", SERVER_AUTH, None),
    "servers/checktoken": ("POST", SERVER_AUTH, ["login", "token"]),
}
# The members of one game server in the list, in this order.
SERVER_FIELDS = ("id", "name", "description", "address", "port", "players_current", "players_max", "secure")


def is_int(value, low, high):
    """A JSON integer (not a boolean) within [low, high]."""
    return isinstance(value, int) and not isinstance(value, bool) and low <= value <= high


def is_compact(text):
    """True when the JSON text has no whitespace outside its strings."""
    in_string = escaped = False
    for c in text:
        if in_string:
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in " \t\r\n":
            return False
    return True


def check_request(call, method, headers, body):
    """None when the request is exactly what the game sends, else (status, reason)."""
    expected_method, auth, members = CALLS[call]
    if method != expected_method:
        return 405, "Wrong method for %s" % call
    for name in (USER_AUTH, SERVER_AUTH):
        if name != auth and name in headers:
            return 400, "Unexpected header " + name
    if auth is not None and auth not in headers:
        return 400, "Missing header " + auth
    if method in ("POST", "PUT"):
        if headers.get("Content-Type") != "application/json":
            return 400, "Content type is not application/json"
    elif headers.get("Content-Type") is not None or headers.get("Content-Length") not in (None, "0"):
        return 400, "Unexpected body"
    if members is None:
        return (400, "Unexpected body") if body else None
    try:
        text = body.decode("utf-8")
        pairs = json.loads(text, object_pairs_hook=lambda p: p)
    except ValueError:
        return 400, "Body is not JSON"
    if not isinstance(pairs, list) or not is_compact(text):
        return 400, "Body is not a compact JSON object"
    names = [name for name, _ in pairs]
    wanted = [m.rstrip("?") for m in members if not m.endswith("?") or m.rstrip("?") in names]
    if names != wanted:
        return 400, "Body members %s, expected %s" % (",".join(names), ",".join(wanted))
    if any(isinstance(value, (list, dict)) for _, value in pairs):
        return 400, "Body members must be plain values"
    return None


class Store:
    def __init__(self, server_expiry):
        self.lock = threading.Lock()
        self.accounts = {}        # login -> (salt, hash)
        self.login_tokens = {}    # token -> login
        self.servers = {}         # id -> record
        self.server_tokens = {}   # token -> id
        self.join_tokens = {}     # token -> (login, server id, expiry)
        self.next_server_id = 1
        self.scripts = {}         # call -> [script, ...]
        self.requests = []
        self.server_expiry = server_expiry

    def add_account(self, login, password):
        salt = secrets.token_bytes(16)
        digest = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, PBKDF2_ROUNDS)
        with self.lock:
            self.accounts[login] = (salt, digest)

    def check_password(self, login, password):
        with self.lock:
            entry = self.accounts.get(login)
        if entry is None:
            # Same cost for unknown logins, so timing tells nothing.
            hashlib.pbkdf2_hmac("sha256", password.encode(), b"0" * 16, PBKDF2_ROUNDS)
            return False
        salt, digest = entry
        candidate = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, PBKDF2_ROUNDS)
        return hmac.compare_digest(candidate, digest)

    def next_script(self, call):
        with self.lock:
            queue = self.scripts.get(call)
            if not queue:
                return None
            script = queue[0]
            times = script.get("times", 1)
            if times > 0:
                times -= 1
                script["times"] = times
                if times == 0:
                    queue.pop(0)
            return dict(script)

    def live_servers(self):
        now = time.monotonic()
        return [s for s in self.servers.values() if now - s["last_ping"] <= self.server_expiry]


def reply(success, **members):
    body = {"success": success}
    body.update(members)
    return json.dumps(body)


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "ZELKStandIn/1.0"
    protocol_version = "HTTP/1.0"

    # -- plumbing -------------------------------------------------------
    def log_message(self, format, *args):
        if not self.server.quiet:
            # Method, path and status only: bodies and headers carry credentials.
            sys.stderr.write("zelk-standin: %s\n" % (format % args))

    def read_body(self):
        length = self.headers.get("Content-Length")
        if not length:
            return b""
        try:
            size = int(length)
        except ValueError:
            return b""
        if size < 0 or size > 1 << 20:
            return b""
        return self.rfile.read(size)

    def send(self, status, body, content_type="application/json"):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if data:
            self.wfile.write(data)

    def hold_without_answer(self):
        # Keep the connection open and silent until the client gives up.
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            try:
                readable, _, _ = select.select([self.connection], [], [], 0.2)
                if readable and not self.connection.recv(4096):
                    break  # the client closed
            except (OSError, ValueError):
                break
        self.close_connection = True

    def do_GET(self):
        self.dispatch("GET")

    def do_POST(self):
        self.dispatch("POST")

    def do_PUT(self):
        self.dispatch("PUT")

    def do_DELETE(self):
        self.dispatch("DELETE")

    def dispatch(self, method):
        body = self.read_body()
        path = self.path.split("?", 1)[0]
        store = self.server.store
        if path.startswith(CONTROL):
            self.control(method, path[len(CONTROL):], body)
            return
        with store.lock:
            store.requests.append({
                "method": method,
                "path": path,
                "headers": {k: v for k, v in self.headers.items()},
                "body": body.decode("utf-8", "replace"),
            })
        if not path.startswith(PREFIX):
            self.send(404, reply(False, message="Unknown call"))
            return
        call = path[len(PREFIX):]
        if call not in CALLS:
            self.send(404, reply(False, message="Unknown call"))
            return
        refusal = check_request(call, method, self.headers, body)
        if refusal is not None:
            self.send(refusal[0], reply(False, message=refusal[1]))
            return
        script = store.next_script(call)
        if script is not None:
            mode = script.get("mode", "reply")
            time.sleep(float(script.get("delay", 0)))
            if mode == "close":
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            if mode == "noanswer":
                self.hold_without_answer()
                return
            if "status" in script:
                self.send(int(script["status"]), script.get("body", "") + " " * int(script.get("pad", 0)))
                return
            # Only a delay: go on with the real answer.
        document = json.loads(body) if body else {}
        routes = {
            ("POST", "users/login"): self.users_login,
            ("PUT", "users/ping"): self.users_ping,
            ("POST", "users/logout"): self.users_logout,
            ("POST", "users/subscribe"): self.users_subscribe,
            ("GET", "servers/list"): self.servers_list,
            ("POST", "users/generatetoken"): self.users_generatetoken,
            ("POST", "servers/register"): self.servers_register,
            ("PUT", "servers/ping"): self.servers_ping,
            ("DELETE", "servers/unregister"): self.servers_unregister,
            ("POST", "servers/checktoken"): self.servers_checktoken,
        }
        status, text = routes[(method, call)](document)
        self.send(status, text)

    # -- control --------------------------------------------------------
    def control(self, method, what, body):
        store = self.server.store
        if not ipaddress.ip_address(self.client_address[0]).is_loopback:
            self.send(403, reply(False, message="Control calls only from this machine"))
            return
        try:
            document = json.loads(body) if body else {}
        except ValueError:
            self.send(400, reply(False, message="Body is not JSON"))
            return
        if method == "POST" and what == "accounts":
            store.add_account(str(document["login"]), str(document["password"]))
            self.send(200, reply(True))
        elif method == "POST" and what == "script":
            with store.lock:
                store.scripts.setdefault(document["call"], []).append(document)
            self.send(200, reply(True))
        elif method == "DELETE" and what == "script":
            with store.lock:
                store.scripts.clear()
            self.send(200, reply(True))
        elif method == "GET" and what == "requests":
            with store.lock:
                self.send(200, json.dumps(store.requests))
        elif method == "DELETE" and what == "requests":
            with store.lock:
                store.requests.clear()
            self.send(200, reply(True))
        elif method == "GET" and what == "servers":
            with store.lock:
                servers = [{k: v for k, v in s.items() if k not in ("token", "last_ping")}
                           for s in store.servers.values()]
            self.send(200, json.dumps(servers))
        else:
            self.send(404, reply(False, message="Unknown control call"))

    # -- the service ----------------------------------------------------
    def login_of(self):
        token = self.headers.get("X-Korvane-Auth", "")
        with self.server.store.lock:
            return self.server.store.login_tokens.get(token) if token else None

    def server_of(self):
        token = self.headers.get("X-Korvane-ServerAuth", "")
        with self.server.store.lock:
            server_id = self.server.store.server_tokens.get(token) if token else None
            return server_id if server_id in self.server.store.servers else None

    def users_login(self, document):
        login, password = document.get("login"), document.get("password")
        if not isinstance(login, str) or not isinstance(password, str):
            return 400, reply(False, message="Missing login or password")
        if not self.server.store.check_password(login, password):
            return 401, reply(False, message="Invalid login or password")
        token = secrets.token_hex(16)
        with self.server.store.lock:
            self.server.store.login_tokens[token] = login
        return 200, reply(True, token=token)

    def users_ping(self, document):
        if self.login_of() is None:
            return 401, reply(False, message="Not logged in")
        return 200, reply(True)

    def users_logout(self, document):
        token = self.headers.get("X-Korvane-Auth", "")
        with self.server.store.lock:
            if self.server.store.login_tokens.pop(token, None) is None:
                return 401, reply(False, message="Not logged in")
        return 200, reply(True)

    def users_subscribe(self, document):
        if not isinstance(document.get("emailAddress"), str) or "@" not in document["emailAddress"]:
            return 400, reply(False, message="Invalid e-mail address")
        return 200, reply(True)

    def servers_list(self, document):
        with self.server.store.lock:
            servers = [{field: s[field] for field in SERVER_FIELDS} for s in self.server.store.live_servers()]
        return 200, reply(True, servers=servers)

    def users_generatetoken(self, document):
        login = self.login_of()
        if login is None:
            return 401, reply(False, message="Not logged in")
        server = document.get("server")
        if not isinstance(server, str) or not server.isascii() or not server.isdigit():
            return 400, reply(False, message="Missing server")
        store = self.server.store
        with store.lock:
            if int(server) not in store.servers:
                return 404, reply(False, message="Unknown server")
            token = secrets.token_hex(16)
            store.join_tokens[token] = (login, int(server), time.monotonic() + JOIN_TOKEN_SECONDS)
        return 200, reply(True, token=token)

    def servers_register(self, document):
        name, description = document.get("name"), document.get("description")
        address = document.get("address", self.client_address[0])
        if not isinstance(name, str) or not isinstance(description, str) or not isinstance(address, str) \
                or not address:
            return 400, reply(False, message="Invalid server description")
        if not is_int(document.get("port"), 0, 65535) or \
                not is_int(document.get("players_current"), 0, UINT32_MAX) or \
                not is_int(document.get("players_max"), 0, UINT32_MAX) or \
                not isinstance(document.get("secure"), bool):
            return 400, reply(False, message="Invalid server description")
        store = self.server.store
        with store.lock:
            server_id = store.next_server_id
            store.next_server_id += 1
            token = secrets.token_hex(16)
            record = {field: document.get(field) for field in SERVER_FIELDS}
            record.update(id=server_id, address=address, token=token, last_ping=time.monotonic(), pings=0)
            store.servers[server_id] = record
            store.server_tokens[token] = server_id
        return 200, reply(True, token=token)

    def servers_ping(self, document):
        server_id = self.server_of()
        if server_id is None:
            return 401, reply(False, message="Server not registered")
        players = document.get("players_current")
        if not is_int(players, 0, UINT32_MAX):
            return 400, reply(False, message="Invalid players_current")
        with self.server.store.lock:
            record = self.server.store.servers[server_id]
            record["players_current"] = players
            record["last_ping"] = time.monotonic()
            record["pings"] += 1
        return 200, reply(True)

    def servers_unregister(self, document):
        server_id = self.server_of()
        if server_id is None:
            return 401, reply(False, message="Server not registered")
        store = self.server.store
        with store.lock:
            record = store.servers.pop(server_id)
            store.server_tokens.pop(record["token"], None)
        return 200, reply(True)

    def servers_checktoken(self, document):
        server_id = self.server_of()
        if server_id is None:
            return 401, reply(False, message="Server not registered")
        login, token = document.get("login"), document.get("token")
        if not isinstance(login, str) or not isinstance(token, str):
            return 400, reply(False, message="Missing login or token")
        with self.server.store.lock:
            # A join token is looked at once, whatever the outcome.
            entry = self.server.store.join_tokens.pop(token, None)
        if entry is None:
            return 403, reply(False, message="Invalid token")
        bound_login, bound_server, expiry = entry
        if bound_login != login or bound_server != server_id or time.monotonic() > expiry:
            return 403, reply(False, message="Invalid token")
        return 200, reply(True)


class StandInServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, store, tls_context, quiet):
        super().__init__(address, Handler)
        self.store = store
        self.tls_context = tls_context
        self.quiet = quiet

    def finish_request(self, request, client_address):
        # The TLS handshake runs on the connection's own thread, so a client
        # that refuses our certificate never stalls the accept loop.
        if self.tls_context is not None:
            try:
                request = self.tls_context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        if not self.quiet:
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Local stand-in of the Korvane web account service")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=0, help="port (default 0: any free port)")
    parser.add_argument("--cert", help="PEM certificate chain: serve HTTPS")
    parser.add_argument("--key", help="PEM private key of --cert")
    parser.add_argument("--account", action="append", default=[], metavar="LOGIN:PASSWORD",
                        help="create an account (repeatable)")
    parser.add_argument("--server-expiry", type=float, default=180.0,
                        help="seconds after its last ping a game server leaves the list")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--exit-with-parent", action="store_true",
                        help="end when the program that started us ends (for tests)")
    args = parser.parse_args()

    if args.exit_with_parent:
        parent = os.getppid()

        def watch_parent():
            while os.getppid() == parent:
                time.sleep(0.5)
            os._exit(0)
        threading.Thread(target=watch_parent, daemon=True).start()

    store = Store(args.server_expiry)
    for account in args.account:
        login, sep, password = account.partition(":")
        if not sep or not login:
            parser.error("--account wants LOGIN:PASSWORD")
        store.add_account(login, password)

    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

    server = StandInServer((args.host, args.port), store, context, args.quiet)
    scheme = "https" if context else "http"
    print("ZELK stand-in listening on %s://%s:%d" % (scheme, args.host, server.server_address[1]), flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
