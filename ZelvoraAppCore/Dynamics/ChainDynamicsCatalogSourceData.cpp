/*
 * Holds the card catalogue as three JSON texts compiled into the program, plus one function that
 * turns the first of them into card records. The texts are linked only by strings: a card's key
 * selects its preview definition, and the definition may name a layout in the third text. Markers,
 * positions and probabilities then refer to node names written in the card's chain text. The
 * compiler checks none of these links, so renaming a key, a layout or a node means changing each
 * text that mentions it. Only the cards are decoded here; the two preview texts are exposed as
 * they stand.
 */
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"

namespace zelvora::ChainDynamicsCatalogSourceData {

// Cards are grouped by section: the section fields repeat on each card of a section and have to
// agree, while sortOrder restarts at 1 in each section. The chain in "text" has one statement per
// line: direction, coordinate kind, nodes with x and y, then edges. Its \n stays two characters in
// this raw literal and becomes a line break only when the JSON is decoded. The undirected chains
// list both directions of an edge, as in "a c" and "c a", so an added edge needs its reverse too.
// The header's extern declaration gives this const external linkage.
const std::string_view cardsJSON = R"json([
  {
    "cardKey": "kemeny",
    "sectionKey": "fixed",
    "sectionLabel": "Fixed",
    "sectionIsLive": true,
    "sectionOrder": 1,
    "name": "Kemeny's Constant",
    "text": "undirected\ncartesian\nnode a -2 0 uniform\nnode b 1 1 uniform\nnode c 0 0 uniform\nnode d 1 -1 uniform\nedge a c\nedge c b\nedge b d\nedge d c\nedge c a\nedge b c\nedge d b\nedge c d",
    "status": "live",
    "sortOrder": 1
  },
  {
    "cardKey": "entropy-rate",
    "sectionKey": "fixed",
    "sectionLabel": "Fixed",
    "sectionIsLive": true,
    "sectionOrder": 1,
    "name": "Entropy Rate",
    "text": "directed\ncartesian\nnode a -4 0 uniform\nnode b -2 2 uniform\nnode c -2 -2 uniform\nnode d 0 3 uniform\nnode e 0 1 uniform\nnode f 0 -1 uniform\nnode g 0 -3 uniform\nnode h 3 0 uniform\nedge a b\nedge a c\nedge b d\nedge b e\nedge c f\nedge c g\nedge d h\nedge e h\nedge f h\nedge g h\nedge h a",
    "status": "coming_soon",
    "sortOrder": 2
  },
  {
    "cardKey": "splitting",
    "sectionKey": "standard",
    "sectionLabel": "Standard",
    "sectionIsLive": true,
    "sectionOrder": 2,
    "name": "Splitting Probability",
    "text": "directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nnode C 4 1\nnode D 4 -1\nedge A B\nedge A A\nedge B C 0\nedge B D 0\nedge C C 0\nedge D D 0",
    "status": "live",
    "sortOrder": 1
  },
  {
    "cardKey": "hitting-time",
    "sectionKey": "standard",
    "sectionLabel": "Standard",
    "sectionIsLive": true,
    "sectionOrder": 2,
    "name": "Hitting Time",
    "text": "directed\ncartesian\nnode s 0 0 uniform\nnode A 2 0 uniform\nnode B 4 0 uniform\nnode C 6 0 uniform\nedge s A\nedge A s\nedge A B\nedge B A\nedge B C\nedge C C",
    "status": "live",
    "sortOrder": 2
  },
  {
    "cardKey": "n-step",
    "sectionKey": "standard",
    "sectionLabel": "Standard",
    "sectionIsLive": true,
    "sectionOrder": 2,
    "name": "n-Step Distribution",
    "text": "directed\ncartesian\nnode s 0 -2 uniform\nnode a -2 0 uniform\nnode b 2 0 uniform\nnode c -4 2 uniform\nnode d 0 2 uniform\nnode e 4 2 uniform\nedge s a\nedge s b\nedge a c\nedge a d\nedge b d\nedge b e",
    "status": "live",
    "sortOrder": 3
  },
  {
    "cardKey": "return-time",
    "sectionKey": "standard",
    "sectionLabel": "Standard",
    "sectionIsLive": true,
    "sectionOrder": 2,
    "name": "Return Time",
    "text": "directed\ncartesian\nnode s 0 0 uniform\nnode a 2 1 uniform\nnode b 4 0 uniform\nnode c 2 -1 uniform\nedge s a\nedge a s\nedge a b\nedge b c\nedge c s",
    "status": "live",
    "sortOrder": 4
  },
  {
    "cardKey": "mixing",
    "sectionKey": "standard",
    "sectionLabel": "Standard",
    "sectionIsLive": true,
    "sectionOrder": 2,
    "name": "Mixing Time",
    "text": "undirected\ncartesian\nnode a 1 0 uniform\nnode b -1 1 uniform\nnode c -1 -1 uniform\nedge a b\nedge b c\nedge c a\nedge b a\nedge c b\nedge a c",
    "status": "live",
    "sortOrder": 5
  },
  {
    "cardKey": "escape-time",
    "sectionKey": "advanced",
    "sectionLabel": "Advanced",
    "sectionIsLive": true,
    "sectionOrder": 3,
    "name": "Escape Time",
    "text": "directed\ncartesian\nnode A 0 1 uniform\nnode B 0 -1 uniform\nnode C 2 0 uniform\nnode T 4 0 uniform\nedge A B\nedge B C\nedge C A\nedge C T\nedge T T",
    "status": "live",
    "sortOrder": 1
  },
  {
    "cardKey": "cover-time",
    "sectionKey": "advanced",
    "sectionLabel": "Advanced",
    "sectionIsLive": true,
    "sectionOrder": 3,
    "name": "Cover Time",
    "text": "undirected\ncartesian\nnode s -2 0 uniform\nnode a -4 1 uniform\nnode b 0 0 uniform\nnode c 2 1 uniform\nnode d 4 0 uniform\nnode e 2 -1 uniform\nnode f -2 -2 uniform\nedge s a\nedge s b\nedge s f\nedge b c\nedge b e\nedge c d\nedge d e\nedge f e\nedge a s\nedge b s\nedge f s\nedge c b\nedge e b\nedge d c\nedge e d\nedge e f",
    "status": "live",
    "sortOrder": 2
  },
  {
    "cardKey": "spectral-gap",
    "sectionKey": "specialist",
    "sectionLabel": "Specialist",
    "sectionIsLive": true,
    "sectionOrder": 4,
    "name": "Spectral Gap",
    "text": "directed\ncartesian\nnode a -2 1 uniform\nnode b 0 2 uniform\nnode c 2 1 uniform\nnode d 2 -1 uniform\nnode e 0 -2 uniform\nnode f -2 -1 uniform\nedge a b\nedge b a\nedge b c\nedge c b\nedge c d\nedge d c\nedge d e\nedge e d\nedge e f\nedge f e\nedge f a\nedge a f",
    "status": "live",
    "sortOrder": 1
  },
  {
    "cardKey": "conductance",
    "sectionKey": "specialist",
    "sectionLabel": "Specialist",
    "sectionIsLive": true,
    "sectionOrder": 4,
    "name": "Conductance",
    "text": "undirected\ncartesian\nnode a -2 0 uniform\nnode b -3 -2 uniform\nnode c -5 -1 uniform\nnode d -5 1 uniform\nnode e -3 2 uniform\nnode f 2 0 uniform\nnode g 4 2 uniform\nnode h 6 0 uniform\nnode i 4 -2 uniform\nedge a b\nedge a c\nedge a d\nedge a e\nedge b c\nedge b d\nedge b e\nedge c d\nedge c e\nedge d e\nedge f g\nedge f h\nedge f i\nedge g h\nedge g i\nedge h i\nedge a f\nedge b a\nedge c a\nedge d a\nedge e a\nedge c b\nedge d b\nedge e b\nedge d c\nedge e c\nedge e d\nedge g f\nedge h f\nedge i f\nedge h g\nedge i g\nedge i h\nedge f a",
    "status": "live",
    "sortOrder": 2
  },
  {
    "cardKey": "coalescence-time",
    "sectionKey": "specialist",
    "sectionLabel": "Specialist",
    "sectionIsLive": true,
    "sectionOrder": 4,
    "name": "Coalescence Time",
    "text": "directed\ncartesian\nnode A 0 1 uniform\nnode B 0 -1 uniform\nnode C 2 0 uniform\nnode D 4 1 uniform\nnode E 4 -1 uniform\nedge A C\nedge B C\nedge C D\nedge D E\nedge E C",
    "status": "live",
    "sortOrder": 3
  }
])json";

// The json delimiter is needed because equations such as the splitting one end in )" and would
// close a plain raw string. Backslashes are doubled for JSON, so \\tau decodes to \tau. Markers
// use node names, whereas cuts use ids such as n1. The n-step probabilities cover two successive
// steps: a and b get 0.5 each, then d gets 0.5 * 0.5 from each of them, 0.5 in all, and c and e
// get 0.25. In cover-time, visited holds the distinct states of the trajectory and the walker
// stands on its last state, so change the three together.
const std::string_view previewDefinitionsJSON = R"json({
  "kemeny": {
    "equation": "\\sum_{j \\ne i} \\pi_j \\mathbb{E}_i[\\tau_j] = K",
    "layout": "kemeny"
  },
  "entropy-rate": {
    "equation": null,
    "layout": "entropy"
  },
  "splitting": {
    "equation": "\\mathbb{P}_A(\\tau_C < \\tau_D)",
    "question": {
      "label": "Explain the Splitting Probability question",
      "text": "What is the probability of reaching A before B?"
    }
  },
  "hitting-time": {
    "equation": "\\mathbb{E}_s[\\tau_C]",
    "question": {
      "label": "Explain the Hitting Time question",
      "text": "How long will it take to reach C from s?"
    },
    "markers": {
      "walkers": [
        "s"
      ],
      "targets": [
        "C"
      ]
    }
  },
  "n-step": {
    "equation": "\\mathbb{P}(X_n = \\cdot \\mid X_0 = s)",
    "question": {
      "label": "Explain the n-Step Distribution question",
      "text": "Where will the chain be after n steps?"
    },
    "markers": {
      "walkers": [
        "s"
      ],
      "probabilities": {
        "a": 0.5,
        "b": 0.5,
        "c": 0.25,
        "d": 0.5,
        "e": 0.25
      }
    }
  },
  "return-time": {
    "equation": "\\mathbb{E}_s[\\tau_s^+]",
    "question": {
      "label": "Explain the Return Time question",
      "text": "How long until the chain first returns to i?"
    },
    "markers": {
      "walkers": [
        "s"
      ],
      "targets": [
        "s"
      ]
    }
  },
  "mixing": {
    "equation": "t_{\\mathrm{mix}}(\\varepsilon)",
    "layout": "mixing",
    "question": {
      "label": "Explain the Mixing Time question",
      "text": "How many steps until the chain forgets where it started?"
    }
  },
  "escape-time": {
    "equation": "\\mathbb{E}_i[\\tau_{S^c}]",
    "question": {
      "label": "Explain the Escape Time question",
      "text": "How long will it take to leave S?"
    },
    "cut": {
      "stateIds": [
        "n1",
        "n2",
        "n3"
      ]
    }
  },
  "cover-time": {
    "equation": "\\mathbb{E}_s[\\tau_{\\mathrm{cov}}]",
    "question": {
      "label": "Explain the Cover Time question",
      "text": "How long will it take to visit every state?"
    },
    "markers": {
      "walkers": [
        "b"
      ],
      "visited": [
        "s",
        "a",
        "b"
      ],
      "trajectory": [
        "s",
        "a",
        "s",
        "b"
      ]
    }
  },
  "spectral-gap": {
    "equation": "\\gamma = 1 - \\lambda_2",
    "layout": "spectral",
    "question": {
      "label": "Explain the Spectral Gap question",
      "text": "What do eigenvalues tell us about mixing?"
    }
  },
  "conductance": {
    "equation": "\\Phi(P)",
    "layout": "conductance",
    "question": {
      "label": "Explain the Conductance question",
      "text": "Where is stationary flow most constrained?"
    },
    "cut": {
      "stateIds": [
        "n6",
        "n7",
        "n8",
        "n9"
      ]
    }
  },
  "coalescence-time": {
    "equation": "\\mathbb{E}[\\tau_{\\mathrm{coal}}]",
    "question": {
      "label": "Explain the Coalescence Time question",
      "text": "How long until all particles merge?"
    },
    "markers": {
      "walkers": [
        "A",
        "B"
      ],
      "targets": [
        "C"
      ]
    }
  }
})json";

// Numbers here are worked out from the card's chain and go stale if its edges change. Kemeny's
// probabilities are each node's edge count over the total: a, b, c and d have 1, 2, 3 and 2 of 8,
// giving 0.125, 0.25, 0.375 and 0.25. The spectral values are cos(2 * pi * k / 6) for a six-state
// ring, ascending, with 0.5 the second largest. Spectral positions lie on a circle of radius 2.
// Conductance places its two groups on such circles around x = -4 and x = 4, so frameCenterX 0 is
// midway between the circle centres.
const std::string_view previewLayoutsJSON = R"json({
  "entropy": {
    "nodeNames": [
      "a",
      "h"
    ],
    "edgeArrowScales": [
      {
        "from": "h",
        "to": "a",
        "scale": 1.5
      }
    ]
  },
  "mixing": {
    "probabilities": {
      "a": 1,
      "b": 0,
      "c": 0
    },
    "variants": [
      {},
      {
        "probabilities": {
          "a": 0.3333333333333333,
          "b": 0.3333333333333333,
          "c": 0.3333333333333333
        },
        "labelTex": "\\pi"
      }
    ],
    "comparisonArrow": true
  },
  "kemeny": {
    "probabilities": {
      "a": 0.125,
      "b": 0.25,
      "c": 0.375,
      "d": 0.25
    },
    "probabilityStartAngles": {
      "c": -45
    },
    "variants": [
      {
        "walkers": [
          "a"
        ]
      },
      {
        "walkers": [
          "c"
        ]
      }
    ],
    "comparisonTex": "K_a=K_c"
  },
  "spectral": {
    "positions": {
      "a": {
        "x": -1.7320508075688774,
        "y": 0.9999999999999999
      },
      "b": {
        "x": -3.216245299353273e-16,
        "y": 2
      },
      "c": {
        "x": 1.732050807568877,
        "y": 1.0000000000000004
      },
      "d": {
        "x": 1.7320508075688774,
        "y": -0.9999999999999997
      },
      "e": {
        "x": 1.0106430996148606e-15,
        "y": -2
      },
      "f": {
        "x": -1.7320508075688774,
        "y": -0.9999999999999999
      }
    },
    "spectrum": {
      "values": [
        -1,
        -0.5,
        -0.5,
        0.5,
        0.5,
        1
      ],
      "second": 0.5
    }
  },
  "conductance": {
    "positions": {
      "a": {
        "x": -2,
        "y": 0
      },
      "b": {
        "x": -3.381966011250105,
        "y": -1.902113032590307
      },
      "c": {
        "x": -5.618033988749895,
        "y": -1.1755705045849465
      },
      "d": {
        "x": -5.618033988749895,
        "y": 1.175570504584946
      },
      "e": {
        "x": -3.3819660112501055,
        "y": 1.9021130325903073
      },
      "f": {
        "x": 2,
        "y": 2.4492935982947064e-16
      },
      "g": {
        "x": 4,
        "y": 2
      },
      "h": {
        "x": 6,
        "y": 0
      },
      "i": {
        "x": 4,
        "y": -2
      }
    },
    "frameCenterX": 0
  }
})json";

// Parses the whole text again on each call and hands the caller a vector of its own, so a caller
// that needs the cards often should keep the result. Nothing is caught here: a field that no
// longer fits the card type surfaces as an exception at run time, not as a build error. A change
// to the card's fields therefore has to be made in the type and in the JSON together.
std::vector<ChainDynamicsCard> decodeCards() {
  // No sorting or check for duplicate keys follows the decoding. The array itself therefore has to
  // be written by sectionOrder and then sortOrder, as it is now: two fixed cards, five standard,
  // two advanced and three specialist. A new card belongs at its place in that order, not simply
  // at the end.
  return RecordJSON::decode<std::vector<ChainDynamicsCard>>(cardsJSON);
}

} // namespace zelvora::ChainDynamicsCatalogSourceData
