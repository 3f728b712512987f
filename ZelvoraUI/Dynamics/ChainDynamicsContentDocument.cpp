// The authored texts of the calculator cards, as one JSON document compiled in.
#include "ChainDynamicsContent.hpp"

namespace zelvora::ChainDynamicsContent {

// Holds the cards' wording and formulas, which the lookups decode on first use. The raw literal
// passes backslashes through and JSON then unescapes them, so "\\tau" here reaches the reader as
// "\tau"; a single backslash would be a JSON escape. Explanations and subtitles appear twice, as a
// plain string and as inline nodes, and an edit must change both. In hitting-time and cover-time
// the starting state must stay a math node of exactly "i", or the starting-distribution rewrite
// misses it. The text must not contain the sequence that closes the raw literal.
const std::string_view document = R"json({
  "kemeny": {
    "subtitle": "An interesting constant.",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "An interesting constant."
      }
    ],
    "explanation": "Kemeny's constant is the average of the expected hitting times from a given starting state i to every other state j, weighted by each state's stationary mass. Remarkably, for an irreducible chain, this value is the same for every choice of i.",
    "inlines": [
      {
        "kind": "text",
        "text": "Kemeny's constant is the average of the expected hitting times from a given starting state "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": " to every other state "
      },
      {
        "kind": "math",
        "latex": "j",
        "text": "j"
      },
      {
        "kind": "text",
        "text": ", weighted by each state's stationary mass. Remarkably, for an irreducible chain, this value is the same for every choice of "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": "."
      }
    ],
    "definitions": [
      "K = \\displaystyle\\sum_{j \\ne i} \\pi_j H_{ij}"
    ]
  },
  "splitting": {
    "subtitle": "Which set will the chain reach first?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "Which set will the chain reach first?"
      }
    ],
    "explanation": "The splitting probability is the chance that the chain reaches A before B when starting from i. Paths that never reach either set do not count toward this event, so P_i(tau_A < tau_B) + P_i(tau_B < tau_A) can be less than 1.",
    "inlines": [
      {
        "kind": "text",
        "text": "The splitting probability is the chance that the chain reaches "
      },
      {
        "kind": "math",
        "latex": "A",
        "text": "A"
      },
      {
        "kind": "text",
        "text": " before "
      },
      {
        "kind": "math",
        "latex": "B",
        "text": "B"
      },
      {
        "kind": "text",
        "text": " when starting from "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": ". Paths that never reach either set do not count toward this event, so "
      },
      {
        "kind": "math",
        "latex": "\\mathbb{P}_i(\\tau_A < \\tau_B) + \\mathbb{P}_i(\\tau_B < \\tau_A)",
        "text": "P_i(tau_A < tau_B) + P_i(tau_B < tau_A)"
      },
      {
        "kind": "text",
        "text": " can be less than "
      },
      {
        "kind": "math",
        "latex": "1",
        "text": "1"
      },
      {
        "kind": "text",
        "text": "."
      }
    ],
    "definitions": [],
    "methodFormula": "h_x = \\displaystyle\\sum_y P_{xy}h_y, \\quad x \\notin A \\cup B",
    "methodExplanation": [
      {
        "kind": "paragraph",
        "children": [
          {
            "kind": "text",
            "text": "For a state "
          },
          {
            "kind": "math",
            "latex": "x \\notin A \\cup B",
            "text": "x outside A and B"
          },
          {
            "kind": "text",
            "text": ":"
          }
        ]
      },
      {
        "kind": "listItem",
        "children": [
          {
            "kind": "text",
            "text": "Look one step ahead at every possible next state "
          },
          {
            "kind": "math",
            "latex": "y",
            "text": "y"
          },
          {
            "kind": "text",
            "text": "."
          }
        ]
      },
      {
        "kind": "listItem",
        "children": [
          {
            "kind": "text",
            "text": "Multiply "
          },
          {
            "kind": "math",
            "latex": "P_{xy}",
            "text": "P(x, y)"
          },
          {
            "kind": "text",
            "text": ", the probability of moving from "
          },
          {
            "kind": "math",
            "latex": "x",
            "text": "x"
          },
          {
            "kind": "text",
            "text": " to "
          },
          {
            "kind": "math",
            "latex": "y",
            "text": "y"
          },
          {
            "kind": "text",
            "text": ", by "
          },
          {
            "kind": "math",
            "latex": "h_y",
            "text": "h(y)"
          },
          {
            "kind": "text",
            "text": ", the chance of reaching "
          },
          {
            "kind": "math",
            "latex": "A",
            "text": "A"
          },
          {
            "kind": "text",
            "text": " before "
          },
          {
            "kind": "math",
            "latex": "B",
            "text": "B"
          },
          {
            "kind": "text",
            "text": " "
          },
          {
            "kind": "underline",
            "children": [
              {
                "kind": "text",
                "text": "from "
              },
              {
                "kind": "math",
                "latex": "y",
                "text": "y"
              }
            ]
          },
          {
            "kind": "text",
            "text": "."
          }
        ]
      },
      {
        "kind": "listItem",
        "children": [
          {
            "kind": "text",
            "text": "Sum these products over all possible next states "
          },
          {
            "kind": "math",
            "latex": "y",
            "text": "y"
          },
          {
            "kind": "text",
            "text": "."
          }
        ]
      },
      {
        "kind": "paragraph",
        "children": [
          {
            "kind": "text",
            "text": "If "
          },
          {
            "kind": "math",
            "latex": "i \\in A",
            "text": "i is in A"
          },
          {
            "kind": "text",
            "text": ", the chain has reached "
          },
          {
            "kind": "math",
            "latex": "A",
            "text": "A"
          },
          {
            "kind": "text",
            "text": " first at time "
          },
          {
            "kind": "math",
            "latex": "0",
            "text": "0"
          },
          {
            "kind": "text",
            "text": ", so "
          },
          {
            "kind": "math",
            "latex": "\\mathbb{P}_i(\\tau_A < \\tau_B) = 1",
            "text": "the answer is 1"
          },
          {
            "kind": "text",
            "text": "."
          }
        ]
      },
      {
        "kind": "paragraph",
        "children": [
          {
            "kind": "text",
            "text": "If "
          },
          {
            "kind": "math",
            "latex": "i \\in B",
            "text": "i is in B"
          },
          {
            "kind": "text",
            "text": ", then "
          },
          {
            "kind": "math",
            "latex": "\\mathbb{P}_i(\\tau_A < \\tau_B) = 0",
            "text": "the answer is 0"
          },
          {
            "kind": "text",
            "text": "."
          }
        ]
      },
      {
        "kind": "paragraph",
        "children": [
          {
            "kind": "text",
            "text": "Use the smallest nonnegative solution."
          }
        ]
      }
    ]
  },
  "hitting-time": {
    "subtitle": "How long will it take to reach A?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "How long will it take to reach "
      },
      {
        "kind": "math",
        "latex": "A",
        "text": "A"
      },
      {
        "kind": "text",
        "text": "?"
      }
    ],
    "explanation": "The expected hitting time is the average number of steps needed to reach any state in A when starting from i.",
    "inlines": [
      {
        "kind": "text",
        "text": "The expected hitting time is the average number of steps needed to reach any state in "
      },
      {
        "kind": "math",
        "latex": "A",
        "text": "A"
      },
      {
        "kind": "text",
        "text": " when starting from "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": "."
      }
    ],
    "definitions": []
  },
  "n-step": {
    "subtitle": "Where will the chain be after n steps?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "Where will the chain be after "
      },
      {
        "kind": "math",
        "latex": "n",
        "text": "n"
      },
      {
        "kind": "text",
        "text": " steps?"
      }
    ],
    "explanation": "Computing the n-step distribution is equivalent to calculating Pⁿ and extracting only the row corresponding to the selected starting state. Nonzero entries show which states can be reached in exactly n steps; as n changes, recurring gaps can reveal periodic behavior.",
    "inlines": [
      {
        "kind": "text",
        "text": "Computing the n-step distribution is equivalent to calculating "
      },
      {
        "kind": "math",
        "latex": "{P}^{n}",
        "text": "Pⁿ"
      },
      {
        "kind": "text",
        "text": " and extracting only the row corresponding to the selected starting state. Nonzero entries show which states can be reached in exactly "
      },
      {
        "kind": "math",
        "latex": "n",
        "text": "n"
      },
      {
        "kind": "text",
        "text": " steps; as "
      },
      {
        "kind": "math",
        "latex": "n",
        "text": "n"
      },
      {
        "kind": "text",
        "text": " changes, recurring gaps can reveal periodic behavior."
      }
    ],
    "definitions": []
  },
  "return-time": {
    "subtitle": "How long until the chain first returns to i?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "How long until the chain first returns to "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": "?"
      }
    ],
    "explanation": "The expected return time to state i is the reciprocal of its stationary probability: E_i[tau_i^+] = 1 / pi_i. If you think about it, over the long run the chain spends a proportion pi_i of its time at state i, so successive visits are separated by 1 / pi_i steps on average.",
    "inlines": [
      {
        "kind": "text",
        "text": "The expected return time to state "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": " is the reciprocal of its stationary probability: "
      },
      {
        "kind": "math",
        "latex": "\\mathbb{E}_i[\\tau_i^+] = \\dfrac{1}{\\pi_i}",
        "text": "E_i[tau_i^+] = 1 / pi_i"
      },
      {
        "kind": "text",
        "text": ". If you think about it, over the long run the chain spends a proportion "
      },
      {
        "kind": "math",
        "latex": "\\pi_i",
        "text": "pi_i"
      },
      {
        "kind": "text",
        "text": " of its time at state "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": ", so successive visits are separated by "
      },
      {
        "kind": "math",
        "latex": "1 / \\pi_i",
        "text": "1 / pi_i"
      },
      {
        "kind": "text",
        "text": " steps on average."
      }
    ],
    "definitions": []
  },
  "escape-time": {
    "subtitle": "How long will it take to leave S?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "How long will it take to leave "
      },
      {
        "kind": "math",
        "latex": "S",
        "text": "S"
      },
      {
        "kind": "text",
        "text": "?"
      }
    ],
    "explanation": "The escape time is the number of steps needed to first leave S. Equivalently, it is the hitting time of S complement. A starting state already outside S has escape time 0.",
    "inlines": [
      {
        "kind": "text",
        "text": "The escape time is the number of steps needed to first leave "
      },
      {
        "kind": "math",
        "latex": "S",
        "text": "S"
      },
      {
        "kind": "text",
        "text": ". Equivalently, it is the hitting time of "
      },
      {
        "kind": "math",
        "latex": "S^c",
        "text": "S complement"
      },
      {
        "kind": "text",
        "text": ". A starting state already outside "
      },
      {
        "kind": "math",
        "latex": "S",
        "text": "S"
      },
      {
        "kind": "text",
        "text": " has escape time "
      },
      {
        "kind": "math",
        "latex": "0",
        "text": "0"
      },
      {
        "kind": "text",
        "text": "."
      }
    ],
    "definitions": []
  },
  "mixing": {
    "subtitle": "How many steps until the chain forgets where it started?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "How many steps until the chain forgets where it started?"
      }
    ],
    "explanation": "Mixing time is the first step n when the distribution from every starting state is within epsilon of the stationary distribution in total variation distance. In other words, the chain forgets where it started.",
    "inlines": [
      {
        "kind": "text",
        "text": "Mixing time is the first step "
      },
      {
        "kind": "math",
        "latex": "n",
        "text": "n"
      },
      {
        "kind": "text",
        "text": " when the distribution from every starting state is within "
      },
      {
        "kind": "math",
        "latex": "\\varepsilon",
        "text": "epsilon"
      },
      {
        "kind": "text",
        "text": " of the stationary distribution in total variation distance. In other words, the chain forgets where it started."
      }
    ],
    "definitions": []
  },
  "cover-time": {
    "subtitle": "How long will it take to visit every state?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "How long will it take to visit every state?"
      }
    ],
    "explanation": "The expected cover time is the average number of steps needed to visit every state when starting from i. The starting state counts as already visited. An exact calculation tracks both the current state and the visited set, giving an exponentially large state space.",
    "inlines": [
      {
        "kind": "text",
        "text": "The expected cover time is the average number of steps needed to visit every state when starting from "
      },
      {
        "kind": "math",
        "latex": "i",
        "text": "i"
      },
      {
        "kind": "text",
        "text": ". The starting state counts as already visited. An exact calculation tracks both the current state and the visited set, giving an exponentially large state space."
      }
    ],
    "definitions": []
  },
  "spectral-gap": {
    "subtitle": "What do eigenvalues tell us about mixing?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "What do eigenvalues tell us about mixing?"
      }
    ],
    "explanation": "The spectral gap ranges from 0 to 2; small values indicate bottlenecks. The absolute gap ranges from 0 to 1: larger means faster convergence to the stationary distribution, while zero means probability keeps alternating between regions.",
    "inlines": [
      {
        "kind": "text",
        "text": "The spectral gap ranges from 0 to 2; small values indicate bottlenecks. The absolute gap ranges from 0 to 1: larger means faster convergence to the stationary distribution, while zero means probability keeps alternating between regions."
      }
    ],
    "definitions": []
  },
  "conductance": {
    "subtitle": "Where is the chain’s narrowest bottleneck?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "Where is the chain’s narrowest bottleneck?"
      }
    ],
    "explanation": "Conductance ranges from 0 to 1 and measures the smallest stationary flow leaving a set of states relative to that set’s stationary mass. A smaller value identifies a tighter bottleneck. When a representative minimizing cut is shown, the outlined region is S and everything outside it is S complement.",
    "inlines": [
      {
        "kind": "text",
        "text": "Conductance ranges from "
      },
      {
        "kind": "math",
        "latex": "0",
        "text": "0"
      },
      {
        "kind": "text",
        "text": " to "
      },
      {
        "kind": "math",
        "latex": "1",
        "text": "1"
      },
      {
        "kind": "text",
        "text": " and measures the smallest stationary flow leaving a set of states relative to that set’s stationary mass. A smaller value identifies a tighter bottleneck. When a representative minimizing cut is shown, the outlined region is "
      },
      {
        "kind": "math",
        "latex": "S",
        "text": "S"
      },
      {
        "kind": "text",
        "text": " and everything outside it is "
      },
      {
        "kind": "math",
        "latex": "S^c",
        "text": "S complement"
      },
      {
        "kind": "text",
        "text": "."
      }
    ],
    "definitions": [
      "\\Phi = \\displaystyle\\min_{\\pi(S)} \\frac{Q(S,S^c)}{\\pi(S)}"
    ]
  },
  "coalescence-time": {
    "subtitle": "How long until all particles merge?",
    "subtitleInlines": [
      {
        "kind": "text",
        "text": "How long until all particles merge?"
      }
    ],
    "explanation": "Start with one particle at every state. Each round, all particles move independently using the chain’s transition probabilities. Particles merge when they arrive at the same state; swapping positions does not merge them. Full coalescence time is the expected number of rounds until one particle remains.",
    "inlines": [
      {
        "kind": "text",
        "text": "Start with one particle at every state. Each round, all particles move independently using the chain’s transition probabilities. Particles merge when they arrive at the same state; swapping positions does not merge them. Full coalescence time is the expected number of rounds until one particle remains."
      }
    ],
    "definitions": []
  }
}
)json";

} // namespace zelvora::ChainDynamicsContent
