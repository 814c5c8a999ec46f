Content-Length: 188

{"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"processId": null, "rootUri": "file:///tmp/fuzz", "capabilities": {}, "initializationOptions": {"startFile": "quilhtm.ini"}}}Content-Length: 191

{"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini", "languageId": "ini", "version": 1, "text": "x\n[Café]\nK😀=€\n"}}}Content-Length: 489

{"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini", "version": 2}, "contentChanges": [{"range": {"start": {"line": 2, "character": 2}, "end": {"line": 2, "character": 3}}, "text": "y"}, {"range": {"start": {"line": 9, "character": 0}, "end": {"line": 99, "character": 99}}, "text": "[End]\n"}, {"range": {"start": {"line": 1, "character": 5}, "end": {"line": 0, "character": 1}}, "text": ""}, {"text": "full\n[S]\n"}]}}Content-Length: 137

{"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini"}}}Content-Length: 49

{"jsonrpc": "2.0", "id": 3, "method": "shutdown"}Content-Length: 36

{"jsonrpc": "2.0", "method": "exit"}