Content-Length: 188

{"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"processId": null, "rootUri": "file:///tmp/fuzz", "capabilities": {}, "initializationOptions": {"startFile": "quilhtm.ini"}}}Content-Length: 43

{"jsonrpc":"2.0","id":{"a":1},"method":"x"}Content-Length: 37

{"jsonrpc":"1.0","id":2,"method":"x"}Content-Length: 48

{"jsonrpc":"2.0","id":3,"method":"x","params":5}Content-Length: 38

{"jsonrpc":"2.0","id":4,"result":null}Content-Length: 83

{"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": 3}}Content-Length: 195

{"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini", "version": 1}, "contentChanges": [{"range": {"start": 1}, "text": "x"}]}}Content-Length: 51

{"jsonrpc": "2.0", "id": 5, "method": "initialize"}Content-Length: 49

{"jsonrpc": "2.0", "id": 6, "method": "shutdown"}Content-Length: 68

{"jsonrpc": "2.0", "id": 7, "method": "textDocument/documentSymbol"}Content-Length: 36

{"jsonrpc": "2.0", "method": "exit"}