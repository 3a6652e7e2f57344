// One connection to LedgerKeeper's native messaging host. Requests carry a
// number and are matched to their answers by it; a host that goes away fails
// every open request with the browser's reason, and the next request starts
// the host again.

export const kHostName = 'org.ledgerkeeper.host';

// How long an answer may take before the host counts as not answering. The
// host answers from memory or from a local socket; seconds mean it hangs.
export const kAnswerTimeoutMs = 5000;

// A fill of a protected store waits for the person at LedgerKeeper's window
// to answer "Fill NAME into ORIGIN?"; the host gives up after two minutes and
// says so, a little before this.
export const kQuestionTimeoutMs = 125000;
const kAskingTypes = new Set(['fill', 'best', 'launched', 'save-login', 'update-password']);

// Why the host could not be reached, in terms the popup can put in words.
export const HostFailure = Object.freeze({
    notInstalled: 'not-installed',
    notRunning: 'not-running',
    timedOut: 'timed-out',
    refused: 'refused',
});

export class HostError extends Error {
    constructor(failure, detail) {
        super(detail || failure);
        this.failure = failure;
    }
}

// The browsers' words when the host manifest is missing or does not name us.
function failureFromBrowserMessage(text) {
    const message = String(text || '').toLowerCase();
    if (message.includes('not found') || message.includes('forbidden') || message.includes('no such native application')) {
        return HostFailure.notInstalled;
    }
    return HostFailure.notRunning;
}

export class HostConnection {
    constructor(runtime, {hostName = kHostName, timeoutMs = kAnswerTimeoutMs, questionTimeoutMs = kQuestionTimeoutMs} = {}) {
        this.runtime = runtime;
        this.hostName = hostName;
        this.timeoutMs = timeoutMs;
        this.questionTimeoutMs = questionTimeoutMs;
        this.port = null;
        this.nextId = 1;
        this.pending = new Map();
    }

    request(message) {
        const id = this.nextId++;
        return new Promise((resolve, reject) => {
            let port;
            try {
                port = this.openPort();
            } catch (error) {
                reject(new HostError(failureFromBrowserMessage(error && error.message), error && error.message));
                return;
            }
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new HostError(HostFailure.timedOut, 'LedgerKeeper did not answer in time.'));
            }, kAskingTypes.has(message.type) ? this.questionTimeoutMs : this.timeoutMs);
            this.pending.set(id, {resolve, reject, timer});
            try {
                port.postMessage({...message, id});
            } catch (error) {
                this.failAll(error && error.message);
            }
        });
    }

    openPort() {
        if (this.port) {
            return this.port;
        }
        const port = this.runtime.connectNative(this.hostName);
        port.onMessage.addListener(answer => this.settle(answer));
        port.onDisconnect.addListener(gone => {
            const lastError = (gone && gone.error) || this.runtime.lastError;
            if (this.port === port) {
                this.port = null;
            }
            this.failAll(lastError && lastError.message);
        });
        this.port = port;
        return port;
    }

    settle(answer) {
        const entry = answer && this.pending.get(answer.id);
        if (!entry) {
            return;
        }
        this.pending.delete(answer.id);
        clearTimeout(entry.timer);
        if (typeof answer.error === 'string') {
            entry.reject(new HostError(HostFailure.refused, answer.error));
        } else {
            entry.resolve(answer);
        }
    }

    failAll(reason) {
        const failure = failureFromBrowserMessage(reason);
        for (const [id, entry] of this.pending) {
            clearTimeout(entry.timer);
            entry.reject(new HostError(failure, reason || 'LedgerKeeper closed the connection.'));
            this.pending.delete(id);
        }
    }
}
