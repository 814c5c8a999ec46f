Content-Length: 137

{"jsonrpc": "2.0", "id": 1, "method": "textDocument/documentSymbol", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini"}}}Content-Length: 134

{"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini", "text": "x"}}}Content-Length: 36

{"jsonrpc": "2.0", "method": "exit"}