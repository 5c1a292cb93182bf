"""Firefox's own remote protocols, for Selenium's API without geckodriver (which Debian does not
package): Marionette, which takes WebDriver's commands under its own names over a local socket,
and WebDriver BiDi, which the same session opens on a WebSocket for what classic WebDriver lacks
(scripts run before a page's own, screenshots of a part of the viewport, the viewport's size and
device pixel ratio)."""

import json
import socket
import threading

import websocket
from selenium.webdriver.remote.command import Command

# Selenium's commands by Marionette's names, for those the tests use.
COMMANDS = {
    Command.NEW_SESSION: "WebDriver:NewSession",
    Command.QUIT: "WebDriver:DeleteSession",
    Command.GET: "WebDriver:Navigate",
    Command.REFRESH: "WebDriver:Refresh",
    Command.GET_CURRENT_URL: "WebDriver:GetCurrentURL",
    Command.GET_TITLE: "WebDriver:GetTitle",
    Command.W3C_EXECUTE_SCRIPT: "WebDriver:ExecuteScript",
    Command.W3C_EXECUTE_SCRIPT_ASYNC: "WebDriver:ExecuteAsyncScript",
    Command.SET_TIMEOUTS: "WebDriver:SetTimeouts",
    Command.SCREENSHOT: "WebDriver:TakeScreenshot",
    Command.FIND_ELEMENT: "WebDriver:FindElement",
    Command.FIND_ELEMENTS: "WebDriver:FindElements",
    Command.W3C_GET_ACTIVE_ELEMENT: "WebDriver:GetActiveElement",
    Command.CLICK_ELEMENT: "WebDriver:ElementClick",
    Command.GET_ELEMENT_TEXT: "WebDriver:GetElementText",
    Command.GET_ELEMENT_ATTRIBUTE: "WebDriver:GetElementAttribute",
    Command.GET_ELEMENT_PROPERTY: "WebDriver:GetElementProperty",
    Command.GET_ELEMENT_RECT: "WebDriver:GetElementRect",
    Command.GET_ELEMENT_ARIA_ROLE: "WebDriver:GetComputedRole",
    Command.GET_ELEMENT_ARIA_LABEL: "WebDriver:GetComputedLabel",
    Command.W3C_ACTIONS: "WebDriver:PerformActions",
    Command.W3C_CLEAR_ACTIONS: "WebDriver:ReleaseActions",
    Command.NEW_WINDOW: "WebDriver:NewWindow",
    Command.SWITCH_TO_WINDOW: "WebDriver:SwitchToWindow",
    Command.CLOSE: "WebDriver:CloseWindow",
    Command.W3C_GET_CURRENT_WINDOW_HANDLE: "WebDriver:GetWindowHandle",
    Command.W3C_GET_WINDOW_HANDLES: "WebDriver:GetWindowHandles",
    Command.SET_WINDOW_RECT: "WebDriver:SetWindowRect",
    Command.GET_WINDOW_RECT: "WebDriver:GetWindowRect",
}


class Marionette:
    """One connection to Firefox's Marionette server: each message is its length in decimal, a
    colon and a JSON array; a command is [0, id, name, parameters], its answer [1, id, error,
    result]."""

    def __init__(self, port, timeout=300):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.buffer = b""
        self.next_id = 0
        self.lock = threading.Lock()
        hello = self._receive()
        if hello.get("marionetteProtocol") != 3:
            raise RuntimeError(f"Marionette greets with {hello}")

    def _receive(self):
        while b":" not in self.buffer:
            self._fill()
        length, _, self.buffer = self.buffer.partition(b":")
        length = int(length)
        while len(self.buffer) < length:
            self._fill()
        message, self.buffer = self.buffer[:length], self.buffer[length:]
        return json.loads(message)

    def _fill(self):
        chunk = self.sock.recv(1 << 16)
        if not chunk:
            raise ConnectionError("Firefox closed its Marionette connection")
        self.buffer += chunk

    def call(self, name, parameters=None):
        """Returns (error, result): error is None or Marionette's {error, message, stacktrace}."""
        with self.lock:
            self.next_id += 1
            data = json.dumps([0, self.next_id, name, parameters or {}]).encode()
            self.sock.sendall(str(len(data)).encode() + b":" + data)
            while True:
                kind, message_id, error, result = self._receive()
                if kind == 1 and message_id == self.next_id:
                    return error, result

    def close(self):
        self.sock.close()


class Connection:
    """Selenium's command executor (what it sends over HTTP to a WebDriver server) over
    Marionette: webdriver.Remote(command_executor=Connection(port), options=...)."""

    def __init__(self, port):
        self.marionette = Marionette(port)

    def execute(self, command, params):
        params = dict(params or {})
        params.pop("sessionId", None)
        if command == Command.GET_LOG:
            return {"value": []}  # Firefox keeps no log of the page's console for WebDriver
        if command == Command.NEW_SESSION:
            # Marionette takes the capabilities as its parameters; geckodriver's own stay out.
            wanted = dict(params["capabilities"].get("alwaysMatch", {}))
            wanted.pop("moz:firefoxOptions", None)
            wanted.pop("browserName", None)
            params = wanted
        if command == Command.SCREENSHOT:
            params = {"full": False, "hash": False}
        error, result = self.marionette.call(COMMANDS[command], params)
        if error:
            return {"status": error.get("error"), "message": error.get("message"), "value": None}
        if command == Command.NEW_SESSION:
            return {"value": result}
        if isinstance(result, dict) and set(result) == {"value"}:
            return {"value": result["value"]}
        return {"value": result}

    def close(self):
        self.marionette.close()


class Bidi:
    """A WebDriver BiDi connection to the session (its capability webSocketUrl). Events are
    not subscribed to; commands answer in order."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=300, suppress_origin=True)
        self.next_id = 0
        self.lock = threading.Lock()

    def call(self, method, params):
        with self.lock:
            self.next_id += 1
            self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
            while True:
                message = json.loads(self.ws.recv())
                if message.get("id") != self.next_id:
                    continue
                if message.get("type") == "error" or "error" in message:
                    raise RuntimeError(f"BiDi {method}: {message.get('error')}: "
                                       f"{message.get('message')}")
                return message["result"]

    def close(self):
        self.ws.close()
